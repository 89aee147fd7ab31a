// The navigator's page stack: pages made sized, what each change leaves on the stack, the
// pages it tells of their removal, and its transitions.
#include "navigation/page_stack.h"

#include <QQmlContext>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QSignalSpy>
#include <memory>

using namespace diary;

namespace {

// Where the pages write down their removals, in order.
class RemovalLog : public QObject {
    Q_OBJECT
public:
    // Filled only by the onRemoved handler in the page source below, so the order of names is the
    // order in which the pages were told.
    QStringList names;
    Q_INVOKABLE void record(const QString& name) { names << name; }
};

// The name is required, so a page pushed without one fails to be created. widthAtCompletion holds
// the width at the moment of completion: a page sized too late would record an Item's default of
// 0, and -1 would mean the handler never ran.
const char* pageSource = R"(import QtQuick
import Diary.ScreenKit
Item {
    required property string name
    property real widthAtCompletion: -1
    PageStack.onRemoved: removals.record(name)
    Component.onCompleted: widthAtCompletion = width
}
)";

} // namespace

class TestPageStack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pushAndPop();
    void replaceFromAnIndex();
    void clearTellsEveryPage();
    void pagesAreSizedBeforeTheyComplete();
    void transitionsMoveThePages();
    void aPageThatCannotBeMadeLeavesTheStack();

private:
    // Searches the loaded scene on each call, so it needs a root object; init() checks for both
    // before a test uses it.
    PageStack* stack() const { return m_view->rootObject()->findChild<PageStack*>(); }
    QUrl page() const { return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Page.qml"))); }
    QString nameOf(int index) const { return stack()->get(index)->property("name").toString(); }
    // Without animation the push is complete on return, and the tests then read the stack without
    // settle().
    void push(const QString& name, bool animated = false) { stack()->push(page(), {{"name", name}}, animated); }
    // Runs the event loop until no transition is left, for at most five seconds. It gives false on
    // a timeout, so the result has to be checked.
    bool settle() { return QTest::qWaitFor([this] { return !stack()->busy(); }, 5000); }

    QTemporaryDir m_dir;
    RemovalLog m_removals;
    // Declared last and so destroyed first: the scene holds a plain pointer to m_removals and
    // loads its pages from m_dir.
    std::unique_ptr<QQuickView> m_view;
};

void TestPageStack::init()
{
    QFile file(m_dir.filePath(QStringLiteral("Page.qml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pageSource);
    file.close();
    // The log outlives the view, so names from the test before would otherwise count in this one.
    m_removals.names.clear();
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The pages reach the log under this name. The context does not take ownership of it.
    m_view->rootContext()->setContextProperty(QStringLiteral("removals"), &m_removals);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    // The %0A are line breaks, which QML needs between the imports. The stack fills the root item,
    // which follows the size of the view.
    m_view->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0Aimport Diary.ScreenKit%0AItem { PageStack { anchors.fill: parent } }")));
    QVERIFY2(m_view->rootObject() && stack(),
             qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
    // The later tests count on this size: 390 is where a page slides in from the side, 844 where a
    // dialog slides up from.
    m_view->resize(390, 844);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestPageStack::cleanup()
{
    m_view.reset();
}

void TestPageStack::pushAndPop()
{
    QSignalSpy depth(stack(), &PageStack::depthChanged);
    push(QStringLiteral("a"));
    QCOMPARE(stack()->depth(), 1);
    QVERIFY(!stack()->busy());
    push(QStringLiteral("b"), true);
    QVERIFY(stack()->busy());
    // The new page counts and is current from the start of its transition, not from the end.
    QCOMPARE(stack()->depth(), 2);
    QCOMPARE(stack()->currentItem(), stack()->get(1));
    QVERIFY(settle());
    QCOMPARE(nameOf(1), QStringLiteral("b"));
    // A page fully covered is hidden; the top one rests in place.
    QVERIFY(!stack()->get(0)->isVisible());
    QVERIFY(stack()->currentItem()->isVisible());
    QCOMPARE(stack()->currentItem()->position(), QPointF(0, 0));
    // The top page has the focus within the stack.
    QVERIFY(stack()->currentItem()->hasFocus());
    QVERIFY(!stack()->get(0)->hasFocus());

    // Turns null once the page is destroyed, which a plain pointer could not show.
    QPointer<QQuickItem> popped = stack()->currentItem();
    stack()->pop();
    QCOMPARE(stack()->depth(), 1);
    QVERIFY(stack()->get(0)->isVisible());
    QVERIFY(stack()->get(0)->hasFocus());
    QVERIFY(m_removals.names.isEmpty()); // told when it has slid out, not before
    QVERIFY(settle());
    QCOMPARE(m_removals.names, QStringList{QStringLiteral("b")});
    // The page is told first and destroyed afterwards through the event loop, hence the wait.
    QTRY_VERIFY(!popped);
    QCOMPARE(stack()->get(0)->position(), QPointF(0, 0));
    // Two pushes and one pop: 0 to 1, 1 to 2, 2 to 1.
    QCOMPARE(depth.count(), 3);

    // The last page stays.
    stack()->pop();
    QCOMPARE(stack()->depth(), 1);
    QVERIFY(!stack()->busy());
}

void TestPageStack::replaceFromAnIndex()
{
    for (const char* name : {"a", "b", "c"})
        push(QString::fromLatin1(name));
    // Everything from index 1 upwards goes, here b and c, and d takes their place: depth 3 becomes
    // 2. The lower page is told first.
    stack()->replace(1, page(), {{"name", QStringLiteral("d")}});
    QVERIFY(settle());
    QCOMPARE(stack()->depth(), 2);
    QCOMPARE(nameOf(0), QStringLiteral("a"));
    QCOMPARE(nameOf(1), QStringLiteral("d"));
    QCOMPARE(m_removals.names, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

    // The top page alone, and past the depth nothing goes.
    stack()->replace(stack()->depth() - 1, page(), {{"name", QStringLiteral("e")}}, false);
    QCOMPARE(nameOf(1), QStringLiteral("e"));
    // Index 9 is past the depth of 2, so this acts as a push and f lands at index 2. The removals
    // stay at three: b, c and d.
    stack()->replace(9, page(), {{"name", QStringLiteral("f")}}, false);
    QCOMPARE(stack()->depth(), 3);
    QCOMPARE(m_removals.names.size(), 3);
    QVERIFY(stack()->currentItem()->isVisible());
    QVERIFY(!stack()->get(1)->isVisible());
}

void TestPageStack::clearTellsEveryPage()
{
    push(QStringLiteral("a"));
    push(QStringLiteral("b"), true);
    stack()->clear(); // in the middle of a transition
    QCOMPARE(stack()->depth(), 0);
    QCOMPARE(stack()->currentItem(), nullptr);
    QVERIFY(!stack()->busy());
    // Both pages are told, the bottom one first, although b was still sliding in.
    QCOMPARE(m_removals.names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestPageStack::pagesAreSizedBeforeTheyComplete()
{
    push(QStringLiteral("a"));
    QCOMPARE(stack()->currentItem()->property("widthAtCompletion").toReal(), 390.0);
    m_view->resize(320, 600);
    QTRY_COMPARE(stack()->currentItem()->size(), QSizeF(320, 600));
}

void TestPageStack::transitionsMoveThePages()
{
    // Slow enough to be seen in the middle.
    stack()->setProperty("transitionMs", 5000);
    push(QStringLiteral("a"));
    QQuickItem* below = stack()->currentItem();
    push(QStringLiteral("b"), true);
    QQuickItem* above = stack()->currentItem();
    // Waits only until both pages have moved; the 5000 ms transition leaves time to check them on
    // their way. The lower page moves less far, staying within a third of the 390 width.
    QTRY_VERIFY(above->x() < 390 && below->x() < 0);
    QVERIFY(above->x() > 0 && below->x() > -130);
    QCOMPARE(above->y(), 0.0);
    QVERIFY(below->isVisible());

    // A new change first ends the running one; a full-screen dialog slides up and down.
    stack()->setProperty("slideUp", true);
    // Starting this push puts b at its final place and hides a at once, without waiting for the
    // rest of their five seconds.
    push(QStringLiteral("c"), true);
    QCOMPARE(above->position(), QPointF(0, 0));
    QVERIFY(!below->isVisible());
    QQuickItem* dialog = stack()->currentItem();
    QTRY_VERIFY(dialog->y() < 844);
    QVERIFY(dialog->y() > 0);
    QCOMPARE(dialog->x(), 0.0);
    QCOMPARE(above->x(), 0.0);

    stack()->pop();
    // The popped dialog still exists while it slides out, so the plain pointer holds until
    // clear().
    QTRY_VERIFY(dialog->y() > 0);
    QCOMPARE(dialog->x(), 0.0);
    stack()->clear();
    QVERIFY(!stack()->busy());
}

void TestPageStack::aPageThatCannotBeMadeLeavesTheStack()
{
    push(QStringLiteral("a"));
    // Has to be registered before the push that causes the warning. The test also fails if the
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot load .*Missing.qml")));
    stack()->push(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Missing.qml"))), {}, true);
    QCOMPARE(stack()->depth(), 1);
    QVERIFY(!stack()->busy());

    // Its required property left out: the page is not kept.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create .*Page.qml.*name")));
    // The file exists and loads, so this fails one step later than the missing file: at creation,
    // for want of the name.
    stack()->push(page(), {}, false);
    QCOMPARE(stack()->depth(), 1);
    QCOMPARE(nameOf(0), QStringLiteral("a"));
}

QTEST_MAIN(TestPageStack)
#include "tst_page_stack.moc"
