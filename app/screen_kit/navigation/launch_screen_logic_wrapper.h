#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

// Placed in the screens that react to the host: hides the host's launch screen once the
// screen shows, locks the app with "/pin" when it comes back to the foreground, opens the
// screen a tapped notification names and a new entry for a tapped mood widget. Every live
// wrapper hears every host event, in the order the wrappers were created; each checks the
// current screen first, so one event opens at most one screen.
class LaunchScreenLogicWrapper : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Set by a screen that is wrapped only when it opens as the first route (nothing under
    // it: opened by the start, the PIN screen's hand-over or a notification); pushed over
    // another screen, it leaves the host's events to the wrappers below.
    Q_PROPERTY(bool firstRouteOnly MEMBER m_firstRouteOnly)
public:
    explicit LaunchScreenLogicWrapper(QObject* parent = nullptr);
    ~LaunchScreenLogicWrapper() override;

    void classBegin() override {}
    void componentComplete() override;

    // The wrapped screen's first frame.
    Q_INVOKABLE void firstFrameShown();

    void onApplicationStarted();
    void onNotificationClicked(const QString& payload);
    void onMoodAppWidgetClicked(std::optional<int> mood);
    void onApplicationResumed();

    // Whether it hears the host's events, decided when the screen is made.
    bool isActive() const { return m_registered; }
    // How many wrappers hear the host now (tests).
    static int liveCount();

private:
    QCoro::Task<void> openFromNotification(QString nextScreen);
    QCoro::Task<void> openFromWidget(std::optional<int> mood);
    void registerWrapper();

    bool m_firstRouteOnly = false;
    bool m_registered = false;
    bool m_firstFrame = false;
};

} // namespace diary
