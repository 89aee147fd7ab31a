#include "flavor_config.h"

namespace diary {

FlavorConfig& FlavorConfig::instance()
{
    static FlavorConfig config;
    return config;
}

FlavorConfig& FlavorConfig::fromHostAnswer(const QString& answer)
{
    auto& config = instance();
    // Compared exactly: "QA" or " dev" are production builds.
    if (answer == QLatin1String("qa") || answer == QLatin1String("dev"))
        config.m_flavor = answer;
    else
        config.m_flavor = QStringLiteral("production");
    return config;
}

} // namespace diary
