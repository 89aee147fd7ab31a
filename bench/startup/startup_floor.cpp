// The floor of the start-up benchmark: a QWidget window holding a minimal Qt Quick page, which
// prints "first-frame" and quits once the window has painted the first frame rendered after the
// page completed, as the diary's host does for the main screen under DIARY_EXIT_AT_FIRST_FRAME.
#include "first_shown_frame.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QVBoxLayout>
#include <QWidget>

class FirstFrame : public QObject {
    Q_OBJECT
public:
    explicit FirstFrame(QQuickWidget* view)
        : m_view(view) {}
    // Called when the page completes.
    Q_INVOKABLE void pageCompleted() { host::exitAtFirstShownFrame(m_view); }

private:
    QQuickWidget* m_view;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(390, 844);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QQuickWidget(&window);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    FirstFrame firstFrame(view);
    view->rootContext()->setContextProperty(QStringLiteral("firstFrame"), &firstFrame);
    view->setSource(QUrl(QStringLiteral("qrc:/startup_floor/Floor.qml")));
    layout->addWidget(view);
    window.show();
    return app.exec();
}

#include "startup_floor.moc"
