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

    // How many wrappers hear the host now (tests).
    static int liveCount();

private:
    QCoro::Task<void> openFromNotification(QString nextScreen);
    QCoro::Task<void> openFromWidget(std::optional<int> mood);
    void registerWrapper();

    bool m_registered = false;
    bool m_firstFrame = false;
};

} // namespace diary
