#include "screen_items.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <testing/fake_host.h>

namespace {

void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == name)
        out << item;
    // Walked as a const list: a range-for over the returned temporary detaches it, a copy of
    // every child list on each poll of a wait.
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, name, out);
}

// The first of findItems' order, without walking the rest of the tree: waits poll it.
QQuickItem* first(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = first(child, name))
            return found;
    return nullptr;
}

// An image or a loader whose status is Loading (2 in both enums), or an item that says it is
// running an animation whose start shows no change (a card's appearance grows it only in its
// last 200 ms): a still picture then is not the end.
bool anyLoading(QQuickItem* item) {
    if (!item || !item->isVisible())
        return false;
    if ((item->inherits("QQuickImageBase") || item->inherits("QQuickLoader")) && item->property("status").toInt() == 2)
        return true;
    if (item->property("animating").toBool())
        return true;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        if (anyLoading(child))
            return true;
    return false;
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
    return first(root, name);
}

bool focusIsOn(QQuickWindow* window, const QString& name) {
    for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem())
        if (item->objectName() == name)
            return true;
    return false;
}

bool tabTo(QQuickWindow* window, const QString& name, int most) {
    for (int i = 0; i < most && !focusIsOn(window, name); ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    return focusIsOn(window, name);
}

bool focusMarkShown(QQuickWindow* window) {
    QQuickItem* focus = window->activeFocusItem();
    QQuickItem* mark = focus ? findItem(focus, QStringLiteral("focusMark")) : nullptr;
    return mark && mark->isVisible() && mark->width() > 0;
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
        const QList<QQuickItem*> children = item->childItems();
        for (QQuickItem* child : children)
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
    QTest::qWait(ms); // real time: the hold's length is what counts
    // The wait can end inside a long frame with the hold's timer due but not yet run: a finger
    // lifted after the hold's interval is a hold, whatever the event loop was busy with.
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

namespace {

// Grabs until three frames, each at least a tick after the one before, match (an animation
// that starts on the next tick shows in the third); `last` is the newest grab.
bool grabUntilStill(QQuickWindow* window, int timeoutMs, QImage& last) {
    QElapsedTimer tick;
    int same = 0;
    return platform::testing::waitUntil([&] {
        if (anyLoading(window->contentItem())) {
            last = QImage();
            same = 0;
            return false;
        }
        if (!last.isNull() && tick.isValid() && tick.elapsed() < 20)
            return false; // let the animation driver move on first
        QImage now = window->grabWindow();
        tick.start();
        same = !last.isNull() && now == last ? same + 1 : 0;
        last = std::move(now);
        return same >= 2;
    }, timeoutMs);
}

} // namespace

bool waitForStillPicture(QQuickWindow* window, int timeoutMs) {
    QImage last;
    return grabUntilStill(window, timeoutMs, last);
}

bool waitForStackIdle(QQuickItem* root, int timeoutMs) {
    return platform::testing::waitUntil([&] {
        QQuickItem* stack = findItem(root, QStringLiteral("pageStack"));
        return stack && stack->property("currentItem").value<QQuickItem*>() && !stack->property("busy").toBool();
    }, timeoutMs);
}

QImage saveScreenshot(QQuickWindow* window, const QString& name, ShotMoment moment) {
    // A page that never stops moving (a spinner) is taken as it is after a second.
    QImage shot;
    if (moment == ShotMoment::Still)
        grabUntilStill(window, 1000, shot);
    if (shot.isNull())
        shot = window->grabWindow();
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath());
    QDir().mkpath(out);
    shot.save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    return shot;
}

QQuickItem* waitForDialog(QQuickItem* root, const QString& name, int timeoutMs)
{
    const QString wanted = QStringLiteral("dialog:") + name;
    QQuickItem* dialog = nullptr;
    const bool shown = platform::testing::waitUntil(
        [&] {
            dialog = topDialog(root);
            return dialog && dialog->objectName() == wanted;
        },
        timeoutMs);
    return shown ? dialog : nullptr;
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
