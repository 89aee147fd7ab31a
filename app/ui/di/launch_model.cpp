#include "launch_model.h"

#include "navigation/route_names.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace diary {

LaunchModel::LaunchModel(LaunchPayloadReader readLaunchPayload, QObject* parent)
    : QObject(parent)
    , m_readLaunchPayload(std::move(readLaunchPayload))
    , m_nextScreen(routes::main)
{
}


QCoro::Task<QString> LaunchModel::updateFirstScreenInfo()
{
    QPointer<LaunchModel> self(this);
    const std::optional<QString> payload = co_await m_readLaunchPayload();
    if (!self)
        co_return QString(routes::main);
    if (payload && !payload->isEmpty()) {
        // Only the route name is read here; anything that is not an object with a text
        // "nextScreen" leaves the route as it is.
        const QJsonDocument json = QJsonDocument::fromJson(payload->toUtf8());
        const QJsonValue next = json.object().value(QStringLiteral("nextScreen"));
        if (json.isObject() && next.isString())
            self->m_nextScreen = next.toString();
    }
    co_return QString(self->m_nextScreen); // a copy: the task would move from the member
}

} // namespace diary
