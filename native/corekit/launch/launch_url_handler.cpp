#include "launch/launch_url_handler.h"

#include "device/run_config.h"
#include "foundation/main_bundle.h"
#include "foundation/value_conversion.h"
#include "time/clock.h"

#include <chrono>
#include <cstdio>

namespace corekit {

std::shared_ptr<LaunchURLHandler> LaunchURLHandler::setNext(std::shared_ptr<LaunchURLHandler> handler) {
    m_next = handler;
    return handler;
}

bool LaunchURLHandler::handle(const QUrl& url) {
    return passOn(url);
}

std::optional<LaunchURLHandler::Parsed> LaunchURLHandler::parse(const QUrl& url) {
    if (!url.isValid())
        return std::nullopt;
    const QString host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        return std::nullopt;
    return Parsed{url, host};
}

ExtraIconsUrlHandler::ExtraIconsUrlHandler(const QStringList& iconNames) {
    for (int i = 0; i < iconNames.size(); ++i)
        m_extraIconNames.insert(QStringLiteral("vlseticonextra") + QString::number(i), iconNames.at(i));
}

bool ExtraIconsUrlHandler::handle(const QUrl& url) {
    auto parsed = parse(url);
    if (!parsed)
        return passOn(url);
    std::optional<QString> icon;
    if (parsed->host != QStringLiteral("vlseticondefault")) {
        auto it = m_extraIconNames.constFind(parsed->host);
        if (it != m_extraIconNames.constEnd())
            icon = *it;
    }
    platform::TimerSource::current().singleShot(std::chrono::milliseconds(kDelayMs), nullptr,
                                                [icon] { UIApplication::setAlternateIconName(icon); });
    return true;
}

QString LaunchUrlProcessor::appScheme() {
    const auto types = convert::toList(MainBundle::infoValue(QStringLiteral("CFBundleURLTypes")));
    if (!types || types->isEmpty())
        return {};
    const auto first = convert::toMap(types->first());
    if (!first)
        return {};
    const auto schemes = convert::toList(first->value(QStringLiteral("CFBundleURLSchemes")));
    if (!schemes || schemes->isEmpty())
        return {};
    return convert::toString(schemes->first()).value_or(QString()).toLower();
}

bool LaunchUrlProcessor::processUrl(const QUrl& url, LaunchURLHandler& handler) {
    if (!url.isValid() || url.scheme().isEmpty()) {
        std::fprintf(stdout, "Invalid URL\n");
        std::fflush(stdout);
        return false;
    }
    const QString own = appScheme();
    if (own.isEmpty() || url.scheme().toLower() != own)
        return false;
    return handler.handle(url);
}

} // namespace corekit
