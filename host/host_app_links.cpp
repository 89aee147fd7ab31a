/*
 * Filters the links that may leave the app and serves the channel that asks for them. Both
 * "canLaunch" and "launch" put the link through isOpenableAppLink first, so the desktop's opener
 * sees only links of an accepted form. A refused link is answered with false, not with an error.
 */
#include "host_app_links.h"

#include "host_log.h"

#include <app/url_opener.h>
#include <logic/cross_promotion.h>

namespace host {

bool isOpenableAppLink(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // Another app is opened by its bare scheme; nothing after it travels.
    static const QStringList refused{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("javascript"),
                                     QStringLiteral("data")};
    return !refused.contains(scheme) && url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery() &&
           !url.hasFragment() && url.userInfo().isEmpty();
}

std::unique_ptr<platform::MethodChannel> serveCrossPromotionLinks(platform::Messenger* hostEnd,
                                                                  std::weak_ptr<HostLog> log) {
    auto channel = std::make_unique<platform::MethodChannel>(
        QString::fromLatin1(plinth::CrossPromotionUrls::channelName), hostEnd);
    channel->setSyncMethodCallHandler([log](const platform::MethodCall& call) -> QCborValue {
        // Strict parsing leaves a malformed link invalid instead of repairing it, and
        // isOpenableAppLink then refuses it.
        const QUrl url(call.argument(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (call.method == QLatin1String("canLaunch"))
            return isOpenableAppLink(url) && corekit::UrlOpener::current()->canOpen(url);
        if (call.method == QLatin1String("launch")) {
            if (!isOpenableAppLink(url)) {
                // Held weakly, so this handler does not keep the log alive; once the log is gone,
                // the refusal goes unrecorded.
                if (const auto l = log.lock())
                    l->write(QStringLiteral("[link] refused to open %1").arg(url.toDisplayString()));
                return false;
            }
            return corekit::UrlOpener::current()->open(url);
        }
        throw platform::MissingPluginException(call.method);
    });
    return channel;
}

} // namespace host
