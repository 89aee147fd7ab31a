// The loader for components of files that bind their components: it makes them where Qt 6.4's
// Loader refuses to, and sizes like a Loader.
#include "common/bound_loader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace diary;

namespace {

std::unique_ptr<QObject> make(QQmlEngine& engine, const QByteArray& body)
{
    QQmlComponent component(&engine);
    component.setData("pragma ComponentBehavior: Bound\nimport QtQuick\nimport BoundLoaderTest\n" + body,
                      QUrl(QStringLiteral("file:///bound.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qWarning().noquote() << component.errorString();
    return root;
}

} // namespace

class TestBoundLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Has to be registered before the first make(), whose prefix imports BoundLoaderTest.
    void initTestCase() { qmlRegisterType<BoundLoader>("BoundLoaderTest", 1, 0, "BoundLoader"); }
    void makesABoundComponentThatReadsTheFile();
    void sizesLikeALoader();
    void activeAndComponentReplaceTheItem();
};

void TestBoundLoader::makesABoundComponentThatReadsTheFile()
{
    QQmlEngine engine;
    const auto root = make(engine, R"(
Item {
    id: outer
    property string word: "first"
    BoundLoader { objectName: "loader"; sourceComponent: part }
    Component { id: part; Text { objectName: "part"; text: outer.word } }
})");
    QVERIFY(root);
    auto* loader = root->findChild<BoundLoader*>(QStringLiteral("loader"));
    QVERIFY(loader && loader->item());
    QCOMPARE(loader->item()->parentItem(), loader);
    QCOMPARE(loader->item()->property("text").toString(), QStringLiteral("first"));
    // The part reads the word through the id of the outer item, so a change must reach it as a
    // live binding and not just as the value at creation.
    root->setProperty("word", QStringLiteral("second"));
    QCOMPARE(loader->item()->property("text").toString(), QStringLiteral("second"));
}

void TestBoundLoader::sizesLikeALoader()
{
    QQmlEngine engine;
    const auto root = make(engine, R"(
Item {
    id: outer
    property real wish: 40
    BoundLoader { objectName: "free"; sourceComponent: box }
    BoundLoader { objectName: "given"; width: 200; sourceComponent: box }
    Component { id: box; Item { implicitWidth: outer.wish; implicitHeight: 10 } }
})");
    QVERIFY(root);
    auto* free = root->findChild<BoundLoader*>(QStringLiteral("free"));
    auto* given = root->findChild<BoundLoader*>(QStringLiteral("given"));
    QVERIFY(free && free->item() && given && given->item());
    // Without a size the loader takes its item's.
    QCOMPARE(free->width(), 40.0);
    QCOMPARE(free->height(), 10.0);
    // The new implicit width has to travel from the item through the loader without a reload.
    root->setProperty("wish", 70);
    QCOMPARE(free->width(), 70.0);
    // Given a width, the item takes it and the loader reports the item's wish.
    QCOMPARE(given->item()->width(), 200.0);
    QCOMPARE(given->implicitWidth(), 70.0);
    given->setWidth(120);
    QCOMPARE(given->item()->width(), 120.0);
    // Only the width was given, so the height still follows the item's implicit 10.
    QCOMPARE(given->height(), 10.0);
}

void TestBoundLoader::activeAndComponentReplaceTheItem()
{
    QQmlEngine engine;
    const auto root = make(engine, R"(
Item {
    property bool on: false
    property bool second: false
    BoundLoader { objectName: "loader"; active: parent.on; sourceComponent: parent.second ? two : one }
    Component { id: one; Item { objectName: "one"; implicitWidth: 5 } }
    Component { id: two; Item { objectName: "two"; implicitWidth: 9 } }
})");
    QVERIFY(root);
    auto* loader = root->findChild<BoundLoader*>(QStringLiteral("loader"));
    QVERIFY(loader);
    // Set up while the loader is inactive, so it counts from the first item made.
    QSignalSpy loaded(loader, &BoundLoader::loaded);
    QCOMPARE(loader->item(), nullptr);
    root->setProperty("on", true);
    QVERIFY(loader->item());
    QCOMPARE(loader->item()->objectName(), QStringLiteral("one"));
    // A QPointer turns null when the object is deleted, which is how the end of the test can watch
    // a deferred deletion without touching freed memory.
    QPointer<QQuickItem> first = loader->item();
    root->setProperty("second", true);
    QCOMPARE(loader->item()->objectName(), QStringLiteral("two"));
    QCOMPARE(loader->width(), 9.0);
    // One signal for "one" and one for "two"; the swap counts as a load of its own.
    QCOMPARE(loaded.count(), 2);
    // The old item leaves the scene at once and is deleted on the next turn of the loop.
    QVERIFY(first && !first->parentItem());
    QTRY_VERIFY(!first);
    // Turning it off has to drop the item and the size taken from it, so 9 goes back to 0.
    root->setProperty("on", false);
    QCOMPARE(loader->item(), nullptr);
    QCOMPARE(loader->width(), 0.0);
}

QTEST_MAIN(TestBoundLoader)
#include "tst_bound_loader.moc"
