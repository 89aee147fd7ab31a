/*
 * Builds the app root and shows its page in a test window. The engine must be prepared before
 * setSource() loads the page, and showHome() follows only once that load is Ready.
 */
#include "app_root_view.h"

#include "ui/app/app_root.h"

#include <QQmlEngine>
#include <QtTest>

std::unique_ptr<QQuickView> openAppRootView()
{
    diary::AppRoot::build();
    auto view = std::make_unique<QQuickView>();
    diary::AppRoot::prepareEngine(view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(390, 844);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Main.qml")));
    if (view->status() != QQuickView::Ready) {
        qWarning() << view->errors();
        return nullptr;
    }
    diary::AppRoot::showHome();
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}
