#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The route the app opens after the splash screen.
class LaunchModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString nextScreen READ nextScreen NOTIFY changed)
public:
    // The payload of the notification that launched the app, none when there was none.
    using LaunchPayloadReader = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit LaunchModel(LaunchPayloadReader readLaunchPayload, QObject* parent = nullptr);

    const QString& nextScreen() const { return m_nextScreen; }

    // Takes "nextScreen" from the launching notification's payload, when it names one.
    QCoro::Task<QString> updateFirstScreenInfo();

Q_SIGNALS:
    // Never sent: nothing here is watched.
    void changed();

private:
    LaunchPayloadReader m_readLaunchPayload;
    QString m_nextScreen;
};

} // namespace diary
