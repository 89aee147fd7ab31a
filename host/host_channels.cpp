#include "host_channels.h"

#include <QCborMap>
#include <QTextStream>
#include <cstdio>

namespace host {

HostChannels::HostChannels(platform::Messenger* hostEnd, const HostOptions& options, QObject* parent)
    : QObject(parent)
    , m_hostEnd(hostEnd)
    , m_options(options)
{
    serveNativeInteraction();
    serveWindow();
    serveLogging();
}

void HostChannels::serveNativeInteraction()
{
    auto& channel = m_channels.emplace_back(std::make_unique<platform::MethodChannel>(
        QStringLiteral("com.oakhollow.diary/native_interaction"), m_hostEnd));
    channel->setSyncMethodCallHandler([this](const platform::MethodCall& call) -> QCborValue {
        if (call.method == QLatin1String("getAppFlavor"))
            return m_options.flavor;
        if (call.method == QLatin1String("getAppVersion"))
            return QStringLiteral(DIARY_VERSION);
        throw platform::MissingPluginException(call.method);
    });
}

void HostChannels::serveWindow()
{
    auto& channel = m_channels.emplace_back(
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/window"), m_hostEnd));
    channel->setSyncMethodCallHandler([this](const platform::MethodCall& call) -> QCborValue {
        if (call.method == QLatin1String("setPreferredOrientations") ||
            call.method == QLatin1String("setImageCacheLimit")) {
            m_windowRequests.insert(call.method, call.arguments.toVariant());
            return QCborValue();
        }
        throw platform::MissingPluginException(call.method);
    });
}

void HostChannels::serveLogging()
{
    auto& channel = m_channels.emplace_back(
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/logging"), m_hostEnd));
    channel->setSyncMethodCallHandler([](const platform::MethodCall& call) -> QCborValue {
        if (call.method == QLatin1String("logException")) {
            const QString message = call.argument(QStringLiteral("message")).toString();
            const bool unhandled = call.argument(QStringLiteral("unhandled")).toBool();
            std::fprintf(stderr, "[app %s] %s\n", unhandled ? "unhandled failure" : "failure", qPrintable(message));
            return QCborValue();
        }
        throw platform::MissingPluginException(call.method);
    });
}

} // namespace host
