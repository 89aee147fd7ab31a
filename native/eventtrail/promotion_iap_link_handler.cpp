/*
 * Turns a store-campaign link into one usage event on the current logger. handle() checks the
 * host, lets parameters() decode and limit the query, and reports drops on the console before
 * logging; other links go to passOn().
 */
#include "promotion_iap_link_handler.h"

#include "base_usage_event_trail.h"
#include "event_trail.h"

#include <QRegularExpression>

namespace eventtrail {

QVariantMap PromotionIAPLinkHandler::parameters(const QUrl& url, int* dropped) {
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_.-]{1,%1}$").arg(kMaxNameLength));
    QVariantMap map;
    int refused = 0;
    // Kept encoded until split, so an escaped %26 or %3D inside a value is not taken for a
    // separator.
    const QString query = url.query(QUrl::FullyEncoded);
    if (url.hasQuery() && !query.isEmpty()) {
        for (const QString& item : query.split(QLatin1Char('&'))) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            const QString name =
                QUrl::fromPercentEncoding(item.left(equals < 0 ? item.size() : equals).toUtf8());
            // An empty item fails too: "a=1&&b=2" counts one refusal.
            if (!validName.match(name).hasMatch()) {
                ++refused;
                continue;
            }
            if (equals < 0) {
                map.remove(name);
                continue;
            }
            const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
            // Measured after decoding. A refused value leaves an earlier one in place: a=1
            // survives a second "a" of 201 characters.
            if (value.size() > kMaxValueLength || (!map.contains(name) && map.size() >= kMaxParameters)) {
                ++refused;
                continue;
            }
            map.insert(name, value);
        }
    }
    if (dropped)
        *dropped = refused;
    return map;
}

bool PromotionIAPLinkHandler::handle(const corekit::LaunchLink& link) {
    auto parsed = parse(link);
    if (!parsed || parsed->host != QLatin1String(kHost))
        return passOn(link);
    int dropped = 0;
    const QVariantMap params = parameters(link.url(), &dropped);
    if (dropped > 0)
        consoleLine(
            QStringLiteral("PromotionIAPLinkHandler: dropped %1 query parameter(s) outside the limits")
                .arg(dropped));
    EventTrail::getEventTrail()->logEvent(UsageLoggerEvent::event(QLatin1String(kEventName), params));
    return true;
}

} // namespace eventtrail
