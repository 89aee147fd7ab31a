#pragma once
#include <QQmlEngine>
#include <QQuickView>
#include <QtTest>
#include <memory>

// The app's root page in a phone-sized window, as the host shows it; null when it fails to load.
inline std::unique_ptr<QQuickView> openAppRootView()
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(390, 844);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Main.qml")));
    if (view->status() != QQuickView::Ready) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}
