#pragma once
#include <QString>

namespace diary {

// The build flavour, asked from the host once at start-up.
class FlavorConfig {
public:
    static FlavorConfig& instance();
    // Stores the normalised flavour: exactly "qa" or "dev", anything else is production.
    static FlavorConfig& fromHostAnswer(const QString& answer);

    const QString& flavor() const { return m_flavor; }
    bool isProduction() const { return m_flavor == QLatin1String("production"); }
    bool isDevelopment() const { return m_flavor == QLatin1String("dev"); }

private:
    FlavorConfig() = default;
    QString m_flavor = QStringLiteral("production");
};

} // namespace diary
