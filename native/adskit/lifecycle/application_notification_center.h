#pragma once
#include "adskit_export.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace adskit {

// The application's activity notifications, posted by the host's window (WindowActivityObserver)
// or by tests. Each carries the window it is about, or none.
class ADSKIT_EXPORT ApplicationNotificationCenter : public QObject {
    Q_OBJECT
public:
    static ApplicationNotificationCenter& defaultCenter();

    void postWillResignActive(QWidget* window = nullptr) { Q_EMIT willResignActive(window); }
    void postDidEnterBackground(QWidget* window = nullptr) { Q_EMIT didEnterBackground(window); }
    void postDidBecomeActive(QWidget* window = nullptr) { Q_EMIT didBecomeActive(window); }

Q_SIGNALS:
    void willResignActive(QWidget* window);
    void didEnterBackground(QWidget* window);
    void didBecomeActive(QWidget* window);
};

// On the desktop the app resigns active when its window is minimised or hidden (not when it
// merely loses focus), and becomes active when the window is shown again. The first showing is
// the launch's activation. Create it before the window is first shown.
class ADSKIT_EXPORT WindowActivityObserver : public QObject {
    Q_OBJECT
public:
    explicit WindowActivityObserver(QWidget* window);
    bool isActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(bool active);

    QPointer<QWidget> m_window;
    bool m_active = false;
};

} // namespace adskit
