#pragma once
#include "navigation/route_settings.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <optional>

namespace diary {

class ModelScope;

// The start of every launch behind the plain white splash view: brings the models, the entry
// store and the backup state up in a fixed order, records the start, reschedules the reminders
// and replaces the splash page with the first route.
class SplashScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The start has waited a while for the keyring (its unlock prompt may be up): the page says so.
    Q_PROPERTY(bool waitingForKeyring READ waitingForKeyring NOTIFY waitingForKeyringChanged)
public:
    static constexpr const char* templateWhatsNewDialog = "template_whats_new";
    // A keyring that answers within this time shows nothing.
    static constexpr int keyringWaitShownAfterMs = 400;

    using QObject::QObject;

    bool waitingForKeyring() const;

    // Runs the sequence once, then replaces the splash page with the first route.
    Q_INVOKABLE void start();
    // The splash view's first frame.
    Q_INVOKABLE void firstFrameShown();

    // The start-up sequence; the first route's settings.
    static QCoro::Task<RouteSettings> initData(ModelScope& models);
    // The first route: "/welcome" on a first launch, else "/pin" carrying the next route when a
    // PIN is set, else "/main" with its post-start action, else the notification's route.
    static RouteSettings getNextScreenRouteSettings(bool isFirstLaunch, bool hasPinDefined,
                                                    const QString& nextScreen,
                                                    const std::optional<QString>& mainScreenDialogName);

Q_SIGNALS:
    void waitingForKeyringChanged();

private:
    bool m_keyringWaitLong = false;
    bool m_started = false;
    bool m_firstFrame = false;
};

} // namespace diary
