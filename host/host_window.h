#pragma once
#include <QWidget>

class QQuickWidget;

namespace host {

// The phone-sized window that holds the app's view.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 390;
    static constexpr int defaultHeight = 844;

    explicit HostWindow(QWidget* parent = nullptr);
    QQuickWidget* appView() const { return m_view; }

private:
    QQuickWidget* m_view;
};

} // namespace host
