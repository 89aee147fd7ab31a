// The body editor in a window: typing in the entry's style, lists, the copy and paste hooks and
// link taps. Saves body_editor.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "screen_items.h"
#include "service/analytics_service.h"
#include "common/svg_image_provider.h"
#include "rich_text_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextList>
#include <async/error_sink.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;

namespace {

// The scripted answer in initTestCase() and the lookup in events() must name the same channel, so
// both take it from here.
const QString kLogging = QString::fromLatin1(AnalyticsService::channelName);

// The argument is UTF-8 JSON; normalizing here lets a test write its inserts in whatever split
// reads best.
Delta parse(const char* json) {
    return Delta::parse(std::string(json)).normalized();
}

// Clicks go to the window, not to an item, so the text lands wherever the active focus is; open()
// has put it in the body. Only Latin-1 text works here, because QChar::toLatin1() gives 0 for
// other characters.
void typeText(QWindow* window, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

// The fake host serves the whole run, while each data row starts with a new controller and opens
// its own view on it. The QML root holds the controller as a plain pointer, so the view has to go
// before the controller. The members are declared in the order host, controller, view, so that
// their destruction in reverse keeps to the same rule.
class TestBodyEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typedTextTakesTheWholeTextStyle();
    void enterInAListLineStaysInTheList();
    void copyAndPasteHooks_data();
    void copyAndPasteHooks();
    void linkTapReachesTheLauncher();
    void firstPartThenTheRestEqualsAWholeLoad_data();
    void firstPartThenTheRestEqualsAWholeLoad();
    void longPasteGoesInByPiecesAsOneEdit_data();
    void longPasteGoesInByPiecesAsOneEdit();

private:
    // Gives null when the QML doesn't load or the window isn't exposed, so callers wrap the call
    // in QVERIFY. Without content, the view shows whatever the test has already put into the
    // controller.
    QQuickItem* open(const std::optional<Delta>& content, bool readOnly);
    QStringList events() const;

    FakeHost m_host;
    std::unique_ptr<RichTextController> m_controller;
    std::unique_ptr<QQuickView> m_view;
    // Belongs to the view's item tree: it dangles once m_view is reset, until the next open() sets
    // it again.
    QQuickItem* m_area = nullptr;
};

void TestBodyEditor::initTestCase() {
    platform::Messenger::setAppDefault(m_host.appMessenger());
    m_host.script(kLogging, QStringLiteral("trackEvent"), FakeHost::Answer::with(QCborValue(nullptr)));
}

// QtTest runs this before each data row, not just once for each test function. The clipboard has
// to be emptied here, since copyAndPasteHooks() leaves it alone when a row's text is empty and
// then counts on finding nothing in it.
void TestBodyEditor::init() {
    m_host.clearCalls();
    QGuiApplication::clipboard()->clear();
    m_controller = std::make_unique<RichTextController>();
}

// Runs after a failed check too. The view goes first because its QML still refers to the
// controller. The error sink is put back because the one from linkTapReachesTheLauncher() captures
// locals of that test by reference.
void TestBodyEditor::cleanup() {
    m_view.reset();
    m_controller.reset();
    platform::resetErrorSink();
}

// Loads the content first when one is given.
QQuickItem* TestBodyEditor::open(const std::optional<Delta>& content, bool readOnly) {
    if (content)
        m_controller->load(*content);
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider, so the bare new needs no matching delete.
    m_view->engine()->addImageProvider(QStringLiteral("svg"), new SvgImageProvider);
    // These have to be set before setSource(), which creates the root object and gives it its
    // initial properties.
    m_view->setInitialProperties({{"controller", QVariant::fromValue(m_controller.get())},
                                  {"readOnly", readOnly},
                                  {"placeholderText", QStringLiteral("Diary entry")}});
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(390, 300);
    m_view->setColor(Qt::white);
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Editor/DiaryTextEditor.qml")));
    // A qrc source loads synchronously, so the status is final here. The errors are logged because
    // the caller's QVERIFY would show only a null result.
    if (m_view->status() != QQuickView::Ready) {
        qWarning() << m_view->errors();
        return nullptr;
    }
    m_view->show();
    // Key clicks need a window that can hold the focus, and the "drawn" case of the split load
    // needs one that really renders frames.
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return nullptr;
    m_area = findItem(m_view->rootObject(), QStringLiteral("field:body"));
    m_area->forceActiveFocus();
    return m_area;
}

// Gives one string for each recorded call, in call order, with the event name and its cause, such
// as "NotePasteText keyboard". Comparing the list thus checks number, order and cause in one go.
QStringList TestBodyEditor::events() const {
    QStringList list;
    for (const auto& call : m_host.calls(kLogging, QStringLiteral("trackEvent"))) {
        const QCborMap args = call.arguments.toMap();
        list << args.value(QStringLiteral("name")).toString() + u' ' +
                    args.value(QStringLiteral("params")).toMap().value(QStringLiteral("cause")).toString();
    }
    return list;
}

void TestBodyEditor::typedTextTakesTheWholeTextStyle() {
    m_controller->load(openEntryContent(QString()));
    // The whole-text style as the state holder applies it.
    const int all = m_controller->length();
    m_controller->formatText(0, all, "align", R"("center")");
    m_controller->formatText(0, all, "size", R"("huge")");
    m_controller->formatText(0, all, "color", R"("#ff222222")");
    // Opened without content, so the document formatted above stays in the controller.
    QVERIFY(open(std::nullopt, false));
    const auto placeholder = m_view->rootObject()->findChild<QQuickItem*>(QStringLiteral("placeholder:body"));
    QVERIFY(placeholder->isVisible());
    typeText(m_view.get(), QStringLiteral("Hi"));
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    // Qt's text control would by default insert a line separator (U+2028) within the block for
    // Shift+Return. Here it has to end the line just as Return does, which gives the "\n\n" below.
    QTest::keyClick(m_view.get(), Qt::Key_Return, Qt::ShiftModifier);
    typeText(m_view.get(), QStringLiteral("yo"));
    QVERIFY(!placeholder->isVisible());
    // Size and color belong to characters and align to line breaks, so each insert carries only
    // its own kind. The two breaks after "Hi" have equal attributes and merge into one insert; the
    // last "\n" is the one that ends the document.
    QCOMPARE(m_controller->delta().toJsonString(),
             QStringLiteral(R"([{"insert":"Hi","attributes":{"size":"huge","color":"#ff222222"}},)"
                            R"({"insert":"\n\n","attributes":{"align":"center"}},)"
                            R"({"insert":"yo","attributes":{"size":"huge","color":"#ff222222"}},)"
                            R"({"insert":"\n","attributes":{"align":"center"}}])"));
}

void TestBodyEditor::enterInAListLineStaysInTheList() {
    QVERIFY(
        open(parse(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"end\n"}])"),
             false));
    // In "a\nend\n" position 1 is after the "a" but before its line break, so the caret is still
    // in the list line.
    m_area->setProperty("cursorPosition", 1);
    QVERIFY(m_controller->caretInList());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    typeText(m_view.get(), QStringLiteral("b"));
    QCOMPARE(
        m_controller->delta().toJsonString(),
        QStringLiteral(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
                       R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"end\n"}])"));
    // The text is now "a\nb\nend\n", with lines starting at 0, 2 and 4. The line at 4 was outside
    // the list and has to stay so.
    QCOMPARE(m_controller->listLinePositions(), (QList<int>{0, 2}));

    m_controller->setListPicture(QUrl(QStringLiteral("assets/common/close_icon.svg")), false, 18);
    QVERIFY(!saveScreenshot(m_view.get(), QStringLiteral("body_editor")).isNull());
}

// The "text" column depends on the action. After a copy it is what the clipboard must hold; after
// a paste it is what the content must begin with, and an empty value means that "abc" must still
// be there. Read-only rows expect neither an event nor a change.
void TestBodyEditor::copyAndPasteHooks_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("text");
    QTest::newRow("copy a selection") << false << 3 << "copy"
                                      << "" << QStringList{"NoteCopyText keyboard"} << "abc";
    QTest::newRow("copy with only a caret") << false << 0 << "copy"
                                            << "" << QStringList{} << "";
    // The no-break space has to survive the trip into the content; QTextDocument::toPlainText(),
    // for one, would turn it into an ordinary space.
    QTest::newRow("paste plain text") << false << 1 << "paste"
                                      << "X\u00a0Y" << QStringList{"NotePasteText keyboard"} << "X\u00a0Y";
    // The event reports the attempt: it is expected even though there is nothing to insert and the
    // content stays as it was.
    QTest::newRow("paste an empty clipboard") << false << 0 << "paste"
                                              << "" << QStringList{"NotePasteText keyboard"} << "";
    // The test fills only the ordinary clipboard, so the middle button must paste from there and
    // not from a separate mouse selection. The cause is "tap" instead of "keyboard".
    QTest::newRow("middle button") << false << 0 << "middle"
                                   << "Z" << QStringList{"NotePasteText tap"} << "Z";
    QTest::newRow("read-only paste") << true << 0 << "paste"
                                     << "X" << QStringList{} << "";
    QTest::newRow("read-only middle button") << true << 0 << "middle"
                                             << "X" << QStringList{} << "";
}

void TestBodyEditor::copyAndPasteHooks() {
    QFETCH(bool, readOnly);
    QFETCH(int, selectionEnd);
    QFETCH(QString, action);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, events);
    QFETCH(QString, text);
    QVERIFY(open(parse(R"([{"insert":"abc","attributes":{"size":"small"}},{"insert":"\n"}])"), readOnly));
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    // An end of 0 leaves just a caret at the start. In the plain text row the end is 1, so the
    // paste replaces the "a" and "abc" becomes the three pasted characters followed by "bc".
    QMetaObject::invokeMethod(m_area, "select", Q_ARG(int, 0), Q_ARG(int, selectionEnd));
    // The middle click lands by the top left corner of the area, before the "a", so "Z" is
    // expected at the very start.
    if (action == u"copy")
        QTest::keySequence(m_view.get(), QKeySequence::Copy);
    else if (action == u"paste")
        QTest::keySequence(m_view.get(), QKeySequence::Paste);
    else
        QTest::mouseClick(m_view.get(), Qt::MiddleButton, {}, m_area->mapToScene(QPointF(2, 5)).toPoint());
    // Polls until the expected events are there. With an empty list it passes at once, so for
    // those rows the drain and second comparison below do the real check. The "this->" is needed
    // because the fetched variable hides the method.
    QTRY_COMPARE(this->events(), events);
    platform::testing::drainEvents(); // nothing to wait for: no further event may come in it
    QCOMPARE(this->events(), events);
    if (action == u"copy") {
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    } else if (!text.isEmpty() && !readOnly) {
        // Pasted text takes the format at the caret.
        QCOMPARE(m_controller->delta().ops().front().text.left(text.size()), text);
        QCOMPARE(m_controller->delta().ops().front().attributes.text("size"), QStringLiteral("small"));
    } else {
        QCOMPARE(m_controller->delta().ops().front().text, QStringLiteral("abc"));
    }
}

void TestBodyEditor::linkTapReachesTheLauncher() {
    QList<QUrl> launched;
    bool canOpen = true;
    QStringList failures;
    platform::setErrorSink(
        [&](const platform::ErrorReport& report) { failures << QString::fromStdString(report.message); });
    // The text is "see site", so the link covers positions 4 to 7.
    QVERIFY(open(
        parse(
            R"([{"insert":"see "},{"insert":"site","attributes":{"link":"https://x.org/a"}},{"insert":"\n"}])"),
        true));
    // Stands in for the real launcher, so no browser opens. It reads canOpen by reference, which
    // lets the second half of the test make it fail without setting a new one.
    m_controller->urlLauncher = [&](const QUrl& url) {
        launched << url;
        return canOpen;
    };
    QRectF rect;
    // Position 5 lies between the "s" and the "i", well inside the link. The rectangle is in the
    // area's own coordinates and has to be mapped to the scene before the window can be clicked
    // there.
    QMetaObject::invokeMethod(m_area, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, 5));
    const QPoint point = m_area->mapToScene(rect.center()).toPoint();
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, point);
    QCOMPARE(launched, (QList<QUrl>{QUrl(QStringLiteral("https://x.org/a"))}));
    QVERIFY(failures.isEmpty());

    // The launcher must still be asked, hence two launches, but its false answer must give exactly
    // one error report that names the link.
    canOpen = false;
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, point);
    QCOMPARE(launched.size(), 2);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(QStringLiteral("Could not launch https://x.org/a")),
             qPrintable(failures.first()));
}

// "characters" is the size asked for the first part. The test reads a value of 100 or more as
// "nothing is left over", so a row that does split needs a smaller one.
void TestBodyEditor::firstPartThenTheRestEqualsAWholeLoad_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("characters");
    QString lines;
    for (int i = 0; i < 40; ++i)
        lines += QStringLiteral("line %1 of a long entry\\n").arg(i);
    QTest::newRow("plain lines") << R"([{"insert":")" + lines + R"("}])" << 50;
    // With "intro" at 0 to 4, its break at 5, "A" at 6 and its break at 7, position 8 is where "B"
    // begins. The items that come later must join the list already begun and not start a new one.
    QTest::newRow("a list run across the split")
        << R"([{"insert":"intro\nA"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"B"},)"
           R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"C"},{"insert":"\n","attributes":{"list":"ordered"}},)"
           R"({"insert":"end\n"}])"
        << 8;
    // Position 3 is the start of "cd", in the middle of a single insert, so both parts have to
    // keep its size and link.
    QTest::newRow("inside a styled insert, an embed after")
        << R"([{"insert":"ab\ncd\nef","attributes":{"size":"huge","link":"https://x.org"}},{"insert":{"image":"p"}},)"
           R"({"insert":"\n","attributes":{"align":"center"}}])"
        << 3;
    QTest::newRow("no line break after the first part") << R"([{"insert":"short\n"}])" << 100;
}

// The lines after the first screens go in once the view has drawn: the document then holds
// exactly what a whole load gives, and edits or reads before that see the whole content.
void TestBodyEditor::firstPartThenTheRestEqualsAWholeLoad() {
    QFETCH(QString, json);
    QFETCH(int, characters);
    const Delta delta = parse(json.toUtf8().constData());
    const RichTextController::StyleAttributes style{
        {"align", R"("right")"}, {"font", R"("Lora")"}, {"color", R"("#ff222222")"}, {"size", R"("small")"}};
    // The yardstick: the same content and style loaded in one go.
    RichTextController whole;
    whole.load(delta, style);
    // Describes each block by its text, character attributes, line attributes and number in its
    // list. This checks the document itself, where a list broken in two would show as numbering
    // that starts again at 0.
    const auto lines = [](QTextDocument* doc) {
        QStringList out;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            out << block.text() + u'|' + block.charFormat().stringProperty(RichTextController::attributesProperty) +
                       u'|' + block.blockFormat().stringProperty(RichTextController::lineAttributesProperty) +
                       (block.textList() ? QStringLiteral("|list %1").arg(block.textList()->itemNumber(block)) : QString());
        return out;
    };

    // Goes through three ways for the rest to come in, each with a new controller and view.
    for (const QString way : {"drawn", "editing", "view gone"}) {
        QVERIFY(open(std::nullopt, true));
        m_controller->loadFirstPart(delta, style, characters);
        // Only the first part is in, unless there is nothing after it.
        QCOMPARE(m_controller->document()->characterCount() < whole.length(), characters < 100);
        // These two must already answer for the whole entry while the document holds only its
        // first part.
        QCOMPARE(m_controller->length(), whole.length());
        QCOMPARE(m_controller->hasText(), whole.hasText());
        if (way == u"drawn") // the view's next frame brings the rest
            QTRY_COMPARE(m_controller->document()->characterCount(), whole.length());
        else if (way == u"editing") // leaving read-only brings it at once
            m_controller->setReadOnly(false);
        else // the controller keeps the whole text
            m_view.reset();
        // There is no waiting here: after "editing" and "view gone" the rest must be in by the
        // time the call returns.
        QCOMPARE(m_controller->document()->characterCount(), whole.length());
        QCOMPARE(m_controller->contentJson(), whole.contentJson());
        QCOMPARE(lines(m_controller->document()), lines(whole.document()));
        m_view.reset();
        m_controller = std::make_unique<RichTextController>();
    }
}

// The selection starts at 1, so an end of 1 is a bare caret in "abcd" and an end of 3 selects
// "bc". The texts are long enough for the controller to report that it is still taking the paste
// in.
void TestBodyEditor::longPasteGoesInByPiecesAsOneEdit_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("selectionEnd");
    QString lines;
    for (int i = 0; lines.size() < 300000; ++i)
        lines += QStringLiteral("line %1 of a long paste\n").arg(i);
    QTest::newRow("lines, at the caret") << lines << 1;
    QTest::newRow("lines over a selection") << lines << 3;
    // That is 300000 characters without a line break, so cutting at line ends alone can't divide
    // it.
    QTest::newRow("one long line") << QStringLiteral("word ").repeated(60000) << 1;
    // A break of two characters could be cut in half between pieces; the result must still match a
    // single insertion.
    QTest::newRow("a long line between lines, CR LF breaks")
        << QStringLiteral("first\r\n") + QStringLiteral("word ").repeated(20000) + QStringLiteral("\r\n") + lines << 1;
}

// A paste too long to take in at once goes in a piece at a time: meanwhile the controller says
// so, and the content reads whole at any time; once in, the text is what one insertion gives,
// in the format at the caret, and one undo takes all of it back.
void TestBodyEditor::longPasteGoesInByPiecesAsOneEdit() {
    QFETCH(QString, pasted);
    QFETCH(int, selectionEnd);
    const Delta content = parse(R"([{"insert":"abcd","attributes":{"size":"small"}},{"insert":"\n"}])");
    RichTextController before;
    before.load(content);
    RichTextController whole;
    whole.load(content);
    // Builds the expected result by inserting first and then deleting what was selected, now just
    // behind the paste. The positions count one for each pasted character, which suits the "\n"
    // rows; the CR LF row has no selection and skips the deletion.
    whole.insertText(1, pasted);
    if (selectionEnd > 1) {
        QTextCursor cursor(whole.document());
        cursor.setPosition(1 + pasted.size());
        cursor.setPosition(1 + pasted.size() + selectionEnd - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    // The first pass lets the paste finish by itself, the second reads the content in the middle
    // of it.
    for (const bool readMeanwhile : {false, true}) {
        QVERIFY(open(content, false));
        QGuiApplication::clipboard()->setText(pasted);
        QMetaObject::invokeMethod(m_area, "select", Q_ARG(int, 1), Q_ARG(int, selectionEnd));
        // Must be listening before the shortcut, as the first change comes while the key is
        // handled.
        QSignalSpy taking(m_controller.get(), SIGNAL(takingPasteChanged()));
        QTest::keySequence(m_view.get(), QKeySequence::Paste);
        QVERIFY(m_controller->property("takingPaste").toBool());
        if (readMeanwhile) // what is left goes in first
            QCOMPARE(m_controller->contentJson(), whole.contentJson());
        QTRY_VERIFY(!m_controller->property("takingPaste").toBool());
        // One change when the paste begins and one when it ends; the pieces in between must not
        // signal.
        QCOMPARE(taking.size(), 2);
        QCOMPARE(m_controller->contentJson(), whole.contentJson());
        // The caret ends after the paste, before what followed the selection.
        const int tail = selectionEnd > 1 ? 1 : 3;
        // Subtracts the final line break and the text behind the caret: "bcd" without a selection,
        // "d" with one. If "X" were pasted at the caret, "aXbcd\n" would have length 6 and the
        // caret would be at 6 - 1 - 3 = 2.
        QCOMPARE(m_area->property("cursorPosition").toInt(), whole.length() - 1 - tail);
        // A single undo has to remove the pieces and also bring back the selected text they
        // replaced.
        QMetaObject::invokeMethod(m_area, "undo");
        QCOMPARE(m_controller->contentJson(), before.contentJson());
        // The view goes first here too, as its QML refers to the controller about to be replaced.
        m_view.reset();
        m_controller = std::make_unique<RichTextController>();
    }
}

QTEST_MAIN(TestBodyEditor)
#include "tst_body_editor.moc"
