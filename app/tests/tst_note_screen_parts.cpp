// The parts the note screen's state holder hands its jobs to, each on its own: the sticker
// geometry, the whole-text style, the list kind and status bar, and what it reports.
#include "repository/note.h"
#include "note_background_look.h"
#include "note_page_decor.h"
#include "note_screen_analytics.h"
#include "note_text_styler.h"
#include "rich_text_controller.h"
#include "sticker_layer.h"
#include "themes/theme_notifier.h"

#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <locator/service_locator.h>
#include <nlohmann/json.hpp>

using namespace diary;

// Registers the three types with Qt's metatype system so that addColumn() and QFETCH can carry
// them in data tables. The macro has to stand outside any namespace, which is why the names are
// written in full.
Q_DECLARE_METATYPE(diary::NoteTextStyle)
Q_DECLARE_METATYPE(diary::FontSizeType)
Q_DECLARE_METATYPE(diary::FontStyleType)

namespace {

// Builds a sticker of note 1 without rotation. The position is a fraction of the area, not pixels:
// in a 300 by 600 area, (0.5, 0.5) means 150 across and 300 down.
StickerRef sticker(qint64 id, double x, double y, StickerType type = StickerType::bus) {
    return std::make_shared<const StickerData>(StickerData{id, 1, type, {x, y}, 0.0});
}

// Sets only the upper bounds, which are the size of the page the sticker layer divides by to turn
// pixels into fractions.
BoxConstraints area(double width, double height) {
    BoxConstraints c;
    c.maxWidth = width;
    c.maxHeight = height;
    return c;
}

// Reduces a sticker list to its ids in list order, so one comparison checks both which stickers
// are there and the order they are drawn in.
QList<qint64> ids(const std::vector<StickerRef>& stickers) {
    QList<qint64> out;
    for (const StickerRef& s : stickers)
        out << s->stickerId;
    return out;
}

// Joins the attributes in the order they come, without sorting, so the expected texts below also
// pin that order: align, font, color, size.
QString attributesText(const NoteTextStyler::Attributes& attributes) {
    QStringList parts;
    for (const auto& [key, value] : attributes)
        parts << QString::fromStdString(key + '=' + value);
    return parts.join(u' ');
}

// Finds the first theme of the wanted brightness and falls back to the first theme of the list
// when none matches. The result is a reference into the list, so the list has to outlive the call,
// and it must not be empty.
const DiaryTheme& themeOf(bool dark) {
    for (const DiaryTheme& theme : DiaryTheme::themesList())
        if (theme.isDark() == dark)
            return theme;
    return DiaryTheme::themesList().front();
}

// "ab\ncd" with the caret on the first line.
void typeTwoLines(RichTextController& text) {
    // The caret ends up between "a" and "b", with nothing selected. Line formats applied at this
    // point should therefore reach the first line and leave "cd" alone.
    text.insertText(0, QStringLiteral("ab\ncd"));
    text.setSelection(1, 1);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// of the same name ending in _data. A new table must keep that suffix, or its rows are not tied to
// the test.
class TestNoteScreenParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    // sticker layer
    void stickerPlacement_data();
    void stickerPlacement();
    void stickerDrag_data();
    void stickerDrag();
    void stickerOrder();
    void stickerDeviationInReadMode_data();
    void stickerDeviationInReadMode();
    void stickersOfAnEarlierLayout();
    void stickerViewList();

    // text style
    void textSizes_data();
    void textSizes();
    void textAttributes_data();
    void textAttributes();
    void textStyleOverTheWholeText();

    // list kind and status bar
    void listTaps();
    void listPictureFollowsTheTheme();
    void statusBarFollowsTheBackground();

    // analytics
    void saveSummary_data();
    void saveSummary();
    void stickerGesturesCountOncePerSelection();
};

// Qt Test calls this after each test function and after each data row, even when one fails. The
// theme notifier is a process-wide instance, so a dark theme set by one test would otherwise carry
// over to the next, where light pictures and colours are expected.
void TestNoteScreenParts::cleanup() {
    ThemeNotifier::instance().setValue(themeOf(false));
}

// A new sticker goes 100 pixels from the left and 50 below the visible top: 100/300 gives 1/3 and
// 50/600 gives 1/12. Scrolling adds to the height before the division, so 120 scrolled pixels give
// 170/600.
void TestNoteScreenParts::stickerPlacement_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QList<qint64>>("placedIds");
    QTest::addColumn<double>("scroll");
    QTest::addColumn<qint64>("expectedId");
    QTest::addColumn<QPointF>("expectedPosition");

    // An unbounded area stands for a page that has no size yet. No fraction can be worked out from
    // it, so the sticker is expected at the origin.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("free id") << 300.0 << 600.0 << QList<qint64>{} << 0.0 << qint64(5000)
                             << QPointF(1.0 / 3, 1.0 / 12);
    QTest::newRow("scrolled") << 300.0 << 600.0 << QList<qint64>{1} << 120.0 << qint64(5000)
                              << QPointF(1.0 / 3, (120 + 50.0) / 600);
    // The id starts from the clock value and counts up to the first free one. With 5000 and 5001
    // taken the answer is 5002; the taken 5003 shows that a gap is used, not the highest id plus
    // one.
    QTest::newRow("same clock step twice") << 300.0 << 600.0 << QList<qint64>{5000, 5001, 5003} << 0.0
                                           << qint64(5002) << QPointF(1.0 / 3, 1.0 / 12);
    QTest::newRow("area not laid out")
        << inf << inf << QList<qint64>{} << 0.0 << qint64(5000) << QPointF(0, 0);
}

// The clock value is passed in as 5000 and not read from the system, which makes the expected ids
// fixed.
void TestNoteScreenParts::stickerPlacement() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QList<qint64>, placedIds);
    QFETCH(double, scroll);
    QFETCH(qint64, expectedId);
    QFETCH(QPointF, expectedPosition);

    std::vector<StickerRef> stickers;
    for (qint64 id : placedIds)
        stickers.push_back(sticker(id, 0.5, 0.5));
    const StickerRef placed =
        StickerLayer(stickers, area(width, height)).placed(StickerType::corgi, 7, 5000, scroll);
    // Besides the id and place, the new sticker has to carry the note id and type it was asked
    // for, and start without rotation.
    QCOMPARE(placed->stickerId, expectedId);
    QCOMPARE(placed->stickerNoteId, qint64(7));
    QCOMPARE(placed->stickerType, StickerType::corgi);
    // Points are compared with Qt's fuzzy equality, so rounding in the divisions does not fail the
    // row.
    QCOMPARE(placed->position, expectedPosition);
    QCOMPARE(placed->rotation, 0.0);
}

// The box corner lies 55 pixels left of and above the pointer. With the pointer at 255 the top is
// 200, and 200/600 is the stored fraction. The pointer is already in content coordinates, so the
// scroll extent of 400 only widens the allowed range and is not added to the position.
void TestNoteScreenParts::stickerDrag_data() {
    QTest::addColumn<double>("y"); // the pointer in the content column, under the box centre
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("expectedY");

    // A 600-high area scrolling 400 further: the box top may go from above -73.33 to below 926.67.
    const double margin = 220.0 / 3.0;
    QTest::newRow("inside") << 255.0 << true << 200.0 / 600;
    QTest::newRow("just below the top limit") << 55 - 73.3 << true << -73.3 / 600;
    // Both limits are exclusive. A top of -73.3 is accepted while one at -220/3 is refused; at the
    // other end 926.6 is accepted and 1000 - 220/3 is refused. The expected height in refused rows
    // is a filler that the test does not read.
    QTest::newRow("at the top limit") << 55 - margin << false << 0.0;
    QTest::newRow("above the top limit") << 55 - 80.0 << false << 0.0;
    QTest::newRow("just above the end limit") << 55 + 1000 - 73.4 << true << (1000 - 73.4) / 600;
    QTest::newRow("at the end limit") << 55 + 1000 - margin << false << 0.0;
}

void TestNoteScreenParts::stickerDrag() {
    QFETCH(double, y);
    QFETCH(bool, taken);
    QFETCH(double, expectedY);

    // No stickers are needed, since the target depends only on the pointer, the area and the
    // scroll extent. The pointer's x of 155 leaves 100 after the 55 offset, hence 100/358.
    const StickerLayer layer({}, area(358, 600));
    const std::optional<QPointF> target = layer.dragTarget({155, y}, 400);
    // An empty optional means the drag is refused, so it must be checked before the target is
    // dereferenced.
    QCOMPARE(target.has_value(), taken);
    if (taken)
        QCOMPARE(*target, QPointF(100.0 / 358, expectedY));
}

// The list order is the drawing order, with the last sticker on top. Each operation returns a new
// list and leaves the layer as it was, which is why all the checks can start from the same a, b,
// c.
void TestNoteScreenParts::stickerOrder() {
    const StickerRef a = sticker(1, 0.1, 0.1);
    const StickerRef b = sticker(2, 0.2, 0.2);
    const StickerRef c = sticker(3, 0.3, 0.3);
    const StickerLayer layer({a, b, c}, area(300, 600));

    QCOMPARE(layer.byId(2), b);
    // An unknown id gives a null reference, so callers have to test the result before using it.
    QCOMPARE(layer.byId(9), StickerRef());

    // Raising goes by the object: an equal copy is not the sticker on the page.
    QCOMPARE(ids(layer.raised(a)), (QList<qint64>{2, 3, 1}));
    const StickerRef copyOfB = std::make_shared<const StickerData>(*b);
    // The copy matches no object in the layer, so nothing is removed and it is appended: id 2 then
    // appears twice. A caller has to pass the very object the layer holds.
    QCOMPARE(ids(layer.raised(copyOfB)), (QList<qint64>{1, 2, 3, 2}));

    // Replacing goes by the id and draws the new record last.
    const StickerRef movedA = sticker(1, 0.9, 0.9);
    const std::vector<StickerRef> replaced = layer.replaced(movedA);
    QCOMPARE(ids(replaced), (QList<qint64>{2, 3, 1}));
    // Comparing the pointers shows that the given record itself is put in the list, not a copy of
    // it.
    QCOMPARE(replaced.back(), movedA);

    QCOMPARE(ids(layer.without(2)), (QList<qint64>{1, 3}));
    // Removing an id that is not there changes nothing and is not an error.
    QCOMPARE(ids(layer.without(9)), (QList<qint64>{1, 2, 3}));
}

// The deviation is in pixels, unlike the stored fractions. An empty title accounts for its height
// plus 14, here 20 + 14 = 34, and an empty mood for 66; with both empty they add up to 100.
void TestNoteScreenParts::stickerDeviationInReadMode_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("titleEmpty");
    QTest::addColumn<bool>("moodEmpty");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("expected");

    // A 600-high area: the mood line ends at 0.11, stickers from 0.08 down follow the text.
    const double moodLine = 66.0 / 600;
    // In edit mode the deviation stays zero even with title and mood both empty.
    QTest::newRow("edit mode") << false << true << true << 0.5 << 0.0;
    QTest::newRow("title and mood missing") << true << true << true << 0.5 << 20.0 + 14 + 66;
    QTest::newRow("title missing") << true << true << false << 0.5 << 20.0 + 14;
    QTest::newRow("mood missing") << true << false << true << 0.5 << 66.0;
    QTest::newRow("both there") << true << false << false << 0.5 << 0.0;
    // The cut lies 0.03 above the mood line, at 0.11 - 0.03 = 0.08. A sticker at 0.079 stays put,
    // while one at 0.081 gets the full 100 pixels.
    QTest::newRow("above the mood line") << true << true << true << moodLine - 0.031 << 0.0;
    QTest::newRow("just below the cut") << true << true << true << moodLine - 0.029 << 100.0;
}

void TestNoteScreenParts::stickerDeviationInReadMode() {
    QFETCH(bool, readOnly);
    QFETCH(bool, titleEmpty);
    QFETCH(bool, moodEmpty);
    QFETCH(double, y);
    QFETCH(double, expected);

    const StickerLayer layer({}, area(300, 600));
    // Designated initializers have to follow the order in which the struct declares its members,
    // so reordering those fields breaks this line at compile time.
    const StickerLayer::ReadModeGaps gaps{
        .readOnly = readOnly, .titleEmpty = titleEmpty, .titleHeight = 20, .moodEmpty = moodEmpty};
    QCOMPARE(layer.deviationFor(*sticker(1, 0.1, y), gaps), expected);
}

// Stickers below a cut of 0.11 - 0.02 = 0.09 are pushed down by the whole mood line: 0.091 becomes
// 0.201, while 0.089 stays. This cut differs from the 0.03 margin used for the read mode
// deviation, so the two must not be merged.
void TestNoteScreenParts::stickersOfAnEarlierLayout() {
    const double moodLine = 66.0 / 600;
    const StickerRef above = sticker(1, 0.2, moodLine - 0.021);
    const StickerRef below = sticker(2, 0.2, moodLine - 0.019);
    const std::vector<StickerRef> moved = StickerLayer({above, below}, area(300, 600)).belowMoodLine();
    // A sticker that does not move comes back as the same object; the moved one is a new record
    // that keeps its id and its place in the list.
    QCOMPARE(moved.at(0), above);
    QCOMPARE(moved.at(1)->position, QPointF(0.2, moodLine - 0.019 + moodLine));
    QCOMPARE(moved.at(1)->stickerId, qint64(2));
}

// The view receives plain maps, one per sticker and in layer order. The ids are read as doubles
// here.
void TestNoteScreenParts::stickerViewList() {
    auto turned = std::make_shared<const StickerData>(StickerData{12, 1, StickerType::cat, {0.25, 0.5}, 1.5});
    const QVariantList list =
        StickerLayer({sticker(11, 0.1, 0.2, StickerType::banana), turned}, area(300, 600)).viewList();
    QCOMPARE(list.size(), 2);
    const QVariantMap second = list.at(1).toMap();
    QCOMPARE(second.value("id").toDouble(), 12.0);
    QCOMPARE(second.value("type").toString(), nameOf(StickerType::cat));
    QCOMPARE(second.value("x").toDouble(), 0.25);
    QCOMPARE(second.value("y").toDouble(), 0.5);
    QCOMPARE(second.value("rotation").toDouble(), 1.5);
    // The picture folder follows from the enum value: each run of 16 consecutive types belongs to
    // one pack, so value 20 would fall in pack 1, "cutie". Inserting a type in the middle of the
    // enum would shift later ones into another folder.
    const int pack = int(StickerType::cat) / 16;
    const char* const packs[] = {"standard", "cutie", "emoji", "watercolor"};
    QCOMPARE(second.value("picture").toString(),
             QStringLiteral("assets/note_screen/features/stickers/%1/%2.svg")
                 .arg(QLatin1String(packs[pack]), nameOf(StickerType::cat)));
    QCOMPARE(list.at(0).toMap().value("id").toDouble(), 11.0);
}

// The caveat face is drawn two pixels larger than the others at the same size type: an h1 title
// goes from 26 to 28 and its date from 18 to 20. The h3 rows show the same step, 20 to 22 and 15
// to 17.
void TestNoteScreenParts::textSizes_data() {
    QTest::addColumn<FontSizeType>("size");
    QTest::addColumn<FontStyleType>("face");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("date");

    QTest::newRow("h1") << FontSizeType::h1 << FontStyleType::base << 26 << 18;
    QTest::newRow("h2") << FontSizeType::h2 << FontStyleType::base << 24 << 17;
    QTest::newRow("h3") << FontSizeType::h3 << FontStyleType::bold << 20 << 15;
    QTest::newRow("h1 caveat") << FontSizeType::h1 << FontStyleType::caveat << 28 << 20;
    QTest::newRow("h3 caveat") << FontSizeType::h3 << FontStyleType::caveat << 22 << 17;
}

void TestNoteScreenParts::textSizes() {
    QFETCH(FontSizeType, size);
    QFETCH(FontStyleType, face);
    QFETCH(int, title);
    QFETCH(int, date);

    NoteTextStyle style;
    style.fontSizeType = size;
    style.fontStyleType = face;
    QCOMPARE(NoteTextStyler::titlePixelSize(style), title);
    QCOMPARE(NoteTextStyler::datePixelSize(style), date);
    // Text size and line height have to agree with what the controller itself uses, so they are
    // compared with its functions instead of being repeated as numbers.
    QCOMPARE(NoteTextStyler::textPixelSize(style), RichTextController::pixelSizeOf(size, face));
    QCOMPARE(NoteTextStyler::lineHeight(style), RichTextController::lineHeightOf(face));
    // A title line lower than its font size would not leave room for the letters.
    QVERIFY(NoteTextStyler::titleLineHeight(style) >= title);
}

// The size types map to names, h1 to "huge", h2 to "large" and h3 to "small". Start and end become
// left and right. Without the face the font entry is left out altogether, not written empty.
void TestNoteScreenParts::textAttributes_data() {
    QTest::addColumn<NoteTextStyle>("style");
    QTest::addColumn<bool>("withFont");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("expected"); // %1: the colour's value

    QTest::newRow("default") << NoteTextStyle{} << true << int(Qt::AlignLeft)
                             << "align=\"left\" font=\"Nunito\" color=\"%1\" size=\"large\"";
    QTest::newRow("without the face")
        << NoteTextStyle{AlignmentType::center, FontSizeType::h1, FontStyleType::bold,
                         TextColorType::textPrimary}
        << false << int(Qt::AlignHCenter) << "align=\"center\" color=\"%1\" size=\"huge\"";
    QTest::newRow("bold, right, small")
        << NoteTextStyle{AlignmentType::end, FontSizeType::h3, FontStyleType::bold,
                         TextColorType::textPrimary}
        << true << int(Qt::AlignRight) << "align=\"right\" font=\"Nunito-Bold\" color=\"%1\" size=\"small\"";
    QTest::newRow("italic") << NoteTextStyle{AlignmentType::start, FontSizeType::h2, FontStyleType::italic,
                                             TextColorType::textPrimary}
                            << true << int(Qt::AlignLeft)
                            << "align=\"left\" font=\"Nunito-Italic\" color=\"%1\" size=\"large\"";
}

void TestNoteScreenParts::textAttributes() {
    QFETCH(NoteTextStyle, style);
    QFETCH(bool, withFont);
    QFETCH(int, alignment);
    QFETCH(QString, expected);

    // The colour is taken from the current theme when the row runs and put in place of %1, so a
    // change of palette does not break the table.
    const QString color =
        RichTextController::colorAttribute(ThemeNotifier::instance().value().colors().textPrimary);
    QCOMPARE(attributesText(NoteTextStyler::attributes(style, withFont)), expected.arg(color));
    QCOMPARE(NoteTextStyler::alignment(style), alignment);
}

// The steps build on one another: each styler call works on the same text, and the last part
// checks what survives from the earlier ones.
void TestNoteScreenParts::textStyleOverTheWholeText() {
    RichTextController text;
    const NoteTextStyler styler(&text);
    text.insertText(0, QStringLiteral("ab"));
    styler.applyAlignment(AlignmentType::center);
    styler.applyFontSize(FontSizeType::h1);
    // Size belongs to the characters and alignment to the line, so alignment sits on the closing
    // newline. That newline was not typed: the document supplies it.
    QCOMPARE(QString::fromStdString(text.contentJson()),
             QStringLiteral("[{\"insert\":\"ab\",\"attributes\":{\"size\":\"huge\"}},"
                            "{\"insert\":\"\\n\",\"attributes\":{\"align\":\"center\"}}]"));

    // A colour of the theme, and a face that the text also draws with.
    styler.applyTextColor(TextColorType::green);
    styler.applyFontStyle(FontStyleType::bold);
    // Builds the colour entry as it appears in the JSON, quotes included, so a colour value is
    // matched only under the "color" key.
    const auto colorOf = [](const QColor& color) {
        return QStringLiteral("\"color\":\"%1\"").arg(RichTextController::colorAttribute(color));
    };
    const DiaryColors& colors = ThemeNotifier::instance().value().colors();
    QString json = QString::fromStdString(text.contentJson());
    QVERIFY2(json.contains(colorOf(colors.greenText)), qPrintable(json));
    QVERIFY2(json.contains("\"font\":\"Nunito-Bold\""), qPrintable(json));

    // The whole style at once, what is typed after it included; the face only when asked.
    NoteTextStyle style;
    // All other fields keep their defaults, which is why the later checks expect left alignment
    // and the primary text colour in place of the centre and green set before.
    style.fontSizeType = FontSizeType::h3;
    styler.applyStyle(style, false);
    // length() counts the closing newline, so the insertion point one before it is the end of the
    // visible text.
    text.insertText(text.length() - 1, QStringLiteral("c"));
    json = QString::fromStdString(text.contentJson());
    // "abc" in a single insert shows that the typed letter took on the same attributes as "ab";
    // any difference would split it into two inserts.
    QVERIFY2(json.startsWith("[{\"insert\":\"abc\","), qPrintable(json));
    QVERIFY2(json.contains(colorOf(colors.textPrimary)), qPrintable(json));
    QVERIFY2(json.contains("\"size\":\"small\""), qPrintable(json));
    // The bold face set earlier is still there because applyStyle() was told to leave the face
    // alone, although the new style names the default one.
    QVERIFY2(json.contains("\"font\":\"Nunito-Bold\""), qPrintable(json));
    QVERIFY2(json.contains("\"align\":\"left\""), qPrintable(json));
}

// A tap is handled in two steps: listTap() works out from the current kind, the tapped kind and
// the caret's line what should happen, and applyListTap() carries it out. The tap also holds the
// selection, here start 1 and length 0.
void TestNoteScreenParts::listTaps() {
    RichTextController text;
    const NotePageDecor decor(&text);
    typeTwoLines(text);

    // A new kind turns the caret's line into a list.
    NotePageDecor::ListTap tap = decor.listTap(std::nullopt, ListType::heart);
    QVERIFY(!tap.turnsOff);
    QCOMPARE(tap.start, 1);
    QCOMPARE(tap.length, 0);
    decor.applyListTap(tap, ListType::heart, 18);
    QVERIFY(text.caretInList());
    const QString on = QString::fromStdString(text.contentJson());
    // The text itself only records an ordered list, whatever the kind; heart or cherry is not part
    // of this entry. The count of one shows that the second line stays plain.
    QCOMPARE(on.count(QStringLiteral("\"list\":\"ordered\"")), 1);
    QVERIFY2(
        on.startsWith(QStringLiteral("[{\"insert\":\"ab\"},{\"insert\":\"\\n\",\"attributes\":{\"list\"")),
        qPrintable(on));

    // Another kind on a list line keeps it a list.
    tap = decor.listTap(ListType::heart, ListType::cherry);
    QVERIFY(!tap.turnsOff);

    // The same kind again takes the line out of the list.
    tap = decor.listTap(ListType::heart, ListType::heart);
    QVERIFY(tap.turnsOff);
    decor.applyListTap(tap, ListType::heart, 18);
    QVERIFY(!text.caretInList());
    QVERIFY(!QString::fromStdString(text.contentJson()).contains("\"list\""));

    // The kind a line is not in is never a tap that turns it off.
    QVERIFY(!decor.listTap(ListType::heart, ListType::heart).turnsOff);
}

// The picture is looked up for the theme in force when showListPicture() runs, so the call is made
// again after the switch to dark. The first half relies on the light theme that cleanup()
// restores.
void TestNoteScreenParts::listPictureFollowsTheTheme() {
    RichTextController text;
    const NotePageDecor decor(&text);
    decor.showListPicture(ListType::heart, 21);
    QCOMPARE(text.listPicture(), QUrl(*listTypePicture(ListType::heart, false)));
    QCOMPARE(text.listPictureSize(), 21);
    QCOMPARE(text.listPictureKeepsColors(), listTypeKeepsColors(ListType::heart));

    ThemeNotifier::instance().setValue(themeOf(true));
    decor.showListPicture(ListType::heart, 21);
    QCOMPARE(text.listPicture(), QUrl(*listTypePicture(ListType::heart, true)));

    // A numbered list draws no picture.
    decor.showListPicture(ListType::number, 18);
    // The empty address also shows that the heart picture set before is cleared, not left in
    // place.
    QCOMPARE(text.listPicture(), QUrl());
}

void TestNoteScreenParts::statusBarFollowsTheBackground() {
    // No notifier yet: nothing to colour, and nothing fails.
    auto& locator = platform::ServiceLocator::instance();
    // The first call only tests the unregistered case if no notifier is there yet, so this is
    // checked as a precondition.
    QVERIFY(!locator.isRegistered<StatusBarColorNotifier>());
    NotePageDecor::showStatusBarOf(NoteBackground::orange);

    auto notifier = std::make_shared<StatusBarColorNotifier>();
    locator.registerSingleton<StatusBarColorNotifier>(notifier, "StatusBarColorNotifier");
    // The theme has to be set before the background is shown, because the status bar colour is
    // chosen for the background and the brightness together.
    for (const bool dark : {false, true}) {
        ThemeNotifier::instance().setValue(themeOf(dark));
        NotePageDecor::showStatusBarOf(NoteBackground::orange);
        QVERIFY(notifier->value().has_value());
        QCOMPARE(notifier->value(), NoteBackgroundLook::of(NoteBackground::orange, dark).statusBarColor);
    }
    // An empty value withdraws the colour, which is different from setting some default one.
    NotePageDecor::setStatusBarColor(std::nullopt);
    QVERIFY(!notifier->value().has_value());
    locator.reset();
}

// The expected texts pin the whole event, names and order of its values included. The style flags
// are true only for fields that differ from the default style, and "customized" can be true while
// all of them are false, as the second row shows.
void TestNoteScreenParts::saveSummary_data() {
    QTest::addColumn<int>("mood");
    QTest::addColumn<NoteTextStyle>("style");
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("stickers");
    QTest::addColumn<QString>("expected");

    const NoteTextStyle plain;
    const QString none = nameOf(NoteBackground::empty);
    QTest::newRow("plain")
        << 0 << plain << none << 0
        << "NoteSaveClick {from = edit, isMoodAdded = false, isPhotoAdded = false, imageCount = 0, "
           "imageAverageSize = 0, customized = false, font = false, align = false, size = false, "
           "color = false, background = false, stickers = 0, isPhotoLimitReached = false, "
           "imageRange = 0-0}";
    QTest::newRow("mood and stickers")
        << 3 << plain << none << 2
        << "NoteSaveClick {from = edit, isMoodAdded = true, isPhotoAdded = false, imageCount = 0, "
           "imageAverageSize = 0, customized = true, font = false, align = false, size = false, color = "
           "false, "
           "background = false, stickers = 2, isPhotoLimitReached = false, imageRange = 0-0}";
    QTest::newRow("every style")
        << 0
        << NoteTextStyle{AlignmentType::center, FontSizeType::h1, FontStyleType::caveat, TextColorType::red}
        << QStringLiteral("orange") << 0
        << "NoteSaveClick {from = edit, isMoodAdded = false, isPhotoAdded = false, imageCount = 0, "
           "imageAverageSize = 0, customized = true, font = true, align = true, size = true, color = true, "
           "background = true, stickers = 0, isPhotoLimitReached = false, imageRange = 0-0}";
}

void TestNoteScreenParts::saveSummary() {
    QFETCH(int, mood);
    QFETCH(NoteTextStyle, style);
    QFETCH(QString, background);
    QFETCH(int, stickers);
    QFETCH(QString, expected);

    // A fixed date and time keeps the note the same on each run.
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
    NoteDeltaOptions options;
    options.creationDateTime = at;
    // The style goes into the note as JSON text, so the summary also depends on that text being
    // read back correctly.
    options.style = style.toJsonString();
    options.background = background;
    std::vector<StickerData> rows;
    for (int i = 0; i < stickers; ++i)
        rows.push_back(StickerData{i + 1, 0, StickerType::cat, {0.1, 0.1}, 0.0});
    options.stickers = makeStickerList(std::move(rows));
    // The nested braces build an array holding one object with a single insert. Its text is just a
    // letter and the closing newline, with no photo, which gives the image count of 0 and the
    // range 0-0.
    const Note note =
        Note::fromDelta(at, nlohmann::ordered_json::array({{{"insert", "x\n"}}}), mood, {}, options);

    const auto values = NoteScreenAnalytics::saveClickValues(note, QStringLiteral("edit"), 15);
    QCOMPARE(NoteScreenEvents::saveClick(values).toString(), expected);
}

// Repeating a gesture on the same sticker sends nothing more, and moving and rotating are counted
// apart. Going to another sticker starts afresh, so cat is reported as moved again after bus. The
// seven gesture calls thus give five events.
void TestNoteScreenParts::stickerGesturesCountOncePerSelection() {
    QStringList sent;
    // The callback writes into the list by reference, so the list is declared first and outlives
    // the analytics object.
    NoteScreenAnalytics analytics([&](const AnalyticsEvent& event) { sent << event.toString(); });
    const StickerData cat{1, 1, StickerType::cat, {0, 0}, 0};
    const StickerData bus{2, 1, StickerType::bus, {0, 0}, 0};

    analytics.stickerMoved(cat);
    analytics.stickerMoved(cat);
    analytics.stickerRotated(cat);
    analytics.stickerRotated(cat);
    analytics.stickerMoved(bus);
    analytics.stickerMoved(cat);
    analytics.resetStickerGestures();
    analytics.stickerRotated(cat);
    const QStringList expected{
        NoteScreenEvents::addStickerMove(nameOf(StickerType::cat)).toString(),
        NoteScreenEvents::addStickerRotate(nameOf(StickerType::cat)).toString(),
        NoteScreenEvents::addStickerMove(nameOf(StickerType::bus)).toString(),
        NoteScreenEvents::addStickerMove(nameOf(StickerType::cat)).toString(),
        NoteScreenEvents::addStickerRotate(nameOf(StickerType::cat)).toString(),
    };
    QCOMPARE(sent, expected);

    // Events given to track() go straight to the callback and end up last in the list.
    analytics.track(NoteScreenEvents::addPhotoClick());
    QCOMPARE(sent.last(), NoteScreenEvents::addPhotoClick().toString());
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file; without it the class's
// meta-object code would not be linked in.
QTEST_MAIN(TestNoteScreenParts)
#include "tst_note_screen_parts.moc"
