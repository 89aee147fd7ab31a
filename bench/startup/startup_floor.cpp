// The floor of the start-up benchmark: a QWidget window holding a minimal Qt Quick page, which
// prints "first-frame" and quits once that page has shown, as the diary does under
// DIARY_EXIT_AT_FIRST_FRAME.
#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

class FirstFrame : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void shown()
    {
        std::printf("first-frame\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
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
    FirstFrame firstFrame;
    view->rootContext()->setContextProperty(QStringLiteral("firstFrame"), &firstFrame);
    view->setSource(QUrl(QStringLiteral("qrc:/startup_floor/Floor.qml")));
    layout->addWidget(view);
    window.show();
    return app.exec();
}

#include "startup_floor.moc"
