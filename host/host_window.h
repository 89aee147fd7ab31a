#pragma once
#include <QMargins>
#include <QWidget>

class QQmlEngine;
class QQuickWidget;
class QScreen;

namespace host {

class AdArea;
class NotificationBanner;

// The phone-sized window that holds the app's view, with the host's banner ad and its
// in-window notifications laid over the top of it.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 390;
    static constexpr int defaultHeight = 844;
    static constexpr int minimumWidth = 360;
    static constexpr int minimumHeight = 640;

    explicit HostWindow(QWidget* parent = nullptr);
    // The app's view uses `engine`, which the window then owns (it goes after the view).
    explicit HostWindow(QQmlEngine* engine, QWidget* parent = nullptr);
    QQuickWidget* appView() const { return m_view; }
    AdArea* adArea() const { return m_adArea; }
    NotificationBanner* notificationBanner() const { return m_banner; }
    void setVisible(bool visible) override;

Q_SIGNALS:
    void minimizedChanged(bool minimized);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void placeOverlays();
    // Keeps the window inside the available area of its screen: no larger, and moved back into it.
    void fitToScreen();
    void followScreen(QScreen* screen);

    QQuickWidget* m_view;
    AdArea* m_adArea;
    NotificationBanner* m_banner;
    bool m_minimized = false;
    bool m_placed = false;
    bool m_sized = false;
    QMargins m_frame;
};

} // namespace host
