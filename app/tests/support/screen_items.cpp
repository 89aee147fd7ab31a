#include "screen_items.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <testing/fake_host.h>

namespace {

void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == name)
        out << item;
    for (QQuickItem* child : item->childItems())
        collect(child, name, out);
}

QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

QList<QQuickItem*> findItems(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    collect(root, name, out);
    return out;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    const auto all = findItems(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

QQuickItem* currentPage(QQuickItem* root) {
    QQuickItem* stack = findItem(root, QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QQuickItem* topDialog(QQuickItem* root) {
    QQuickItem* found = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName().startsWith(QLatin1String("dialog:")))
            found = item; // later in the tree: drawn above
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

void tapItem(QQuickWindow* window, QQuickItem* item) {
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
}

void holdItem(QQuickWindow* window, QQuickItem* item, int ms) {
    QVERIFY(item);
    const QPoint at = centreOf(item);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::qWait(ms);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

QImage saveScreenshot(QQuickWindow* window, const QString& name) {
    QTest::qWait(50);
    const QImage shot = window->grabWindow();
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath());
    QDir().mkpath(out);
    shot.save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    return shot;
}

QQuickItem* waitForDialog(QQuickItem* root, const QString& name, int timeoutMs)
{
    const QString wanted = QStringLiteral("dialog:") + name;
    QQuickItem* dialog = nullptr;
    platform::testing::waitUntil([&] {
        dialog = topDialog(root);
        return dialog && dialog->objectName() == wanted;
    }, timeoutMs);
    return dialog && dialog->objectName() == wanted ? dialog : nullptr;
}

QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

void tapNamed(QQuickWindow* window, QQuickItem* scope, const QString& name)
{
    QQuickItem* item = findItem(scope, name);
    QVERIFY2(item, qPrintable(name));
    tapItem(window, item);
}
