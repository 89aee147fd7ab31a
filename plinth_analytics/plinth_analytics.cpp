/*
 * Turns analytics events into readable text and hands them to the platform implementation in use.
 * PlinthAnalytics forwards to the object in one process-wide slot, which instance() fills with the
 * method-channel implementation on first use unless setInstance() has put another there. That
 * default packs the event into a CBOR map and awaits the channel call.
 */
#include "plinth_analytics.h"

#include "plinth_analytics_platform.h"

#include <QStringList>
#include <stdexcept>

namespace plinth {
namespace {
// A value that is not a bool, number or string, such as a nested map, comes out as "null".
QString valueText(const QCborValue& value) {
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isInteger())
        return QString::number(value.toInteger());
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isString())
        return value.toString();
    return QStringLiteral("null");
}

std::shared_ptr<PlinthAnalyticsPlatform>& slot() {
    static std::shared_ptr<PlinthAnalyticsPlatform> platform;
    return platform;
}
} // namespace

QString AnalyticsEvent::toString() const {
    if (m_params.isEmpty())
        return m_name;
    QStringList entries;
    // An event "Open" with a = 1 and b = true reads "Open {a = 1, b = true}".
    for (auto it = m_params.constBegin(); it != m_params.constEnd(); ++it)
        entries << it.key().toString() + QStringLiteral(" = ") + valueText(it.value());
    return m_name + QStringLiteral(" {") + entries.join(QStringLiteral(", ")) + u'}';
}

QCoro::Task<void> PlinthAnalytics::trackEvent(AnalyticsEvent event) {
    return PlinthAnalyticsPlatform::instance().trackEvent(std::move(event));
}

const void* PlinthAnalyticsPlatform::token() {
    // Only the address counts as the token, not the value stored there.
    static const char tokenObject = 0;
    return &tokenObject;
}

PlinthAnalyticsPlatform::PlinthAnalyticsPlatform()
    : m_token(token()) {}

PlinthAnalyticsPlatform& PlinthAnalyticsPlatform::instance() {
    if (!slot())
        slot() = std::make_shared<MethodChannelPlinthAnalytics>();
    return *slot();
}

void PlinthAnalyticsPlatform::setInstance(std::shared_ptr<PlinthAnalyticsPlatform> platform) {
    // The null test must come first, because the token is read through the pointer. A throw leaves
    // the slot unchanged.
    if (!platform || platform->m_token != token())
        throw std::invalid_argument(
            "PlinthAnalyticsPlatform: the implementation does not carry the interface token");
    slot() = std::move(platform);
}

MethodChannelPlinthAnalytics::MethodChannelPlinthAnalytics()
    : m_channel(QString::fromLatin1(channelName)) {}

QCoro::Task<void> MethodChannelPlinthAnalytics::trackEvent(AnalyticsEvent event) {
    QCborMap args;
    args.insert(QStringLiteral("name"), event.name());
    args.insert(QStringLiteral("params"), event.params());
    try {
        // Exceptions other than a missing plugin reach whoever awaits the task.
        co_await m_channel.invokeMethod(QStringLiteral("trackEvent"), args);
    } catch (const platform::MissingPluginException&) {
        // No host analytics: the event ends here.
    }
}

} // namespace plinth
