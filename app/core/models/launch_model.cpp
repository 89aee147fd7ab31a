#include "launch_model.h"
#include "model_scope.h"

#include "host_channels/notifications_plugin.h"
#include "routes/route_names.h"
#include "service/analytics_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <async/spawn.h>
#include <json/json_reader.h>

namespace diary {

LaunchModel* LaunchModel::create(QQmlEngine*, QJSEngine*) {
    return ModelScope::current().get<LaunchModel>();
}

LaunchModel::LaunchModel(LaunchPayloadReader readLaunchPayload, QObject* parent)
    : QObject(parent)
    , m_readLaunchPayload(readLaunchPayload ? std::move(readLaunchPayload)
                                            : LaunchPayloadReader(payloadFromNotifications))
    , m_nextScreen(routes::main) {}

QCoro::Task<std::optional<QString>> LaunchModel::payloadFromNotifications() {
    try {
        const NotificationAppLaunchDetails details =
            co_await NotificationsPlugin::instance().getNotificationAppLaunchDetails();
        if (!details.payload.isEmpty())
            co_return details.payload;
    } catch (const std::exception&) {
        // A launch detail the app cannot read must not stop the start: the main route opens.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QString> LaunchModel::updateFirstScreenInfo() {
    QPointer<LaunchModel> self(this);
    const std::optional<QString> payload = co_await m_readLaunchPayload();
    if (!self)
        co_return QString(routes::main);
    if (payload && !payload->isEmpty()) {
        // Only the route name is read here; anything that is not an object with a text
        // "nextScreen" leaves the route as it is.
        const QJsonDocument json = platform::readQtJson(payload->toUtf8()).value_or(QJsonDocument());
        const QJsonValue next = json.object().value(QStringLiteral("nextScreen"));
        if (json.isObject() && next.isString())
            self->m_nextScreen = next.toString();
    }
    co_return QString(self->m_nextScreen); // a copy: the task would move from the member
}

} // namespace diary

#include "moc_launch_model.cpp"
