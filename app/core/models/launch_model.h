#pragma once

#include <QtQml/qqml.h>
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
    QML_ELEMENT
    QML_SINGLETON
public:
    // The one the app root built; QML never makes a second.
    static LaunchModel* create(QQmlEngine*, QJSEngine*);
    Q_PROPERTY(QString nextScreen READ nextScreen NOTIFY changed)
public:
    // The payload of the notification that launched the app, none when there was none.
    using LaunchPayloadReader = std::function<QCoro::Task<std::optional<QString>>()>;

    // Without a reader, the host's launch details through the notifications plugin.
    explicit LaunchModel(LaunchPayloadReader readLaunchPayload = {}, QObject* parent = nullptr);

    // The tapped notification's payload from the host's launch details; none when the app was
    // not launched by one, or when the host's answer cannot be read (reported).
    static QCoro::Task<std::optional<QString>> payloadFromNotifications();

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
