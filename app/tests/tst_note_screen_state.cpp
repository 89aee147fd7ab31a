// The note screen's state record: copying with changes, clearing flags and equality; the
// list kinds' pictures and the bar colours.
#include "note_screen_state.h"
#include "rich_text_controller.h"

#include <QTest>

using namespace diary;

// Each slot starts from the shared initial record and derives its own through copyWith, so it
// names just the fields it changes and leaves nothing behind for the next slot. listPictures runs
// once for each row of listPictures_data, which Qt Test finds by the _data suffix.
class TestNoteScreenState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialRecord();
    void clearingFlagsWin();
    void listTypeCannotBeCleared();
    void stickersCompareByIdentity();
    void listPictures_data();
    void listPictures();
    void barColors();
};

void TestNoteScreenState::initialRecord() {
    const NoteScreenState& s = NoteScreenState::initial();
    QVERIFY(!s.note && !s.listType && !s.templateTutorialMode && !s.suggestionTemplate && !s.activeSticker);
    QVERIFY(s.readOnly);
    QCOMPARE(s.savedNoteId, -1);
    QCOMPARE(s.noteTextStyle, NoteTextStyle());
    QCOMPARE(s.noteBackground, NoteBackground::empty);
    QVERIFY(qIsInf(s.noteContentConstraints.maxWidth) && qIsInf(s.noteContentConstraints.maxHeight));
    // An empty set of changes has to give an equal record: a field that is not named keeps its
    // value.
    QVERIFY(s.copyWith({}) == s);
}

void TestNoteScreenState::clearingFlagsWin() {
    const auto sticker = std::make_shared<const StickerData>();
    const NoteScreenState s =
        NoteScreenState::initial().copyWith({.templateTutorialMode = TemplateTutorialMode::first,
                                             .suggestionTemplate = Template::myDay,
                                             .activeSticker = sticker});
    QCOMPARE(s.activeSticker, sticker);
    // The value and its removal flag arrive in the same call, and the flag wins: the result holds
    // no sticker although one was passed.
    QVERIFY(!s.copyWith({.activeSticker = sticker, .shouldRemoveActiveSticker = true}).activeSticker);
    QVERIFY(!s.copyWith(
                  {.suggestionTemplate = Template::gratitudeJournal, .shouldRemoveSuggestionTemplate = true})
                 .suggestionTemplate);
    // Each flag clears its own field only, so the suggestion set above is still there afterwards.
    const NoteScreenState cleared = s.copyWith({.shouldRemoveTemplateTutorial = true});
    QVERIFY(!cleared.templateTutorialMode);
    QCOMPARE(cleared.suggestionTemplate, Template::myDay);
}

void TestNoteScreenState::listTypeCannotBeCleared() {
    const NoteScreenState s = NoteScreenState::initial().copyWith({.listType = ListType::heart});
    // Passing nullopt is the same as leaving the field out, so heart stays. Callers cannot use it
    // to clear the list kind.
    QCOMPARE(s.copyWith({.listType = std::nullopt}).listType, ListType::heart);
    QVERIFY(s != NoteScreenState::initial());
}

void TestNoteScreenState::stickersCompareByIdentity() {
    const auto a = std::make_shared<const StickerData>(StickerData{.stickerId = 1});
    const NoteScreenState s = NoteScreenState::initial().copyWith({.stickers = std::vector<StickerRef>{a}});
    // A second vector around the same pointer still compares equal, so the elements are compared
    // and not the vector's address.
    QVERIFY(s.copyWith({.stickers = std::vector<StickerRef>{a}}) == s);
    // The twin has the same contents at another address and must make the records differ: equality
    // looks at the pointers, not at what they point to.
    const auto twin = std::make_shared<const StickerData>(*a);
    QVERIFY(s.copyWith({.stickers = std::vector<StickerRef>{twin}}) != s);
}

void TestNoteScreenState::listPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("keepsColors");
    const QString f = QStringLiteral("assets/note_screen/features/lists/");
    QTest::newRow("point") << "point" << false << f + "bullet.svg" << false;
    // The null text stands for a kind with no picture; listPictures maps a missing value to the
    // same null text before comparing.
    QTest::newRow("number") << "number" << false << QString() << false;
    QTest::newRow("heart dark") << "heart" << true << f + "heart_dark.svg" << true;
    QTest::newRow("strawberry light") << "strawberry" << false << f + "strawberry_light.svg" << true;
    // Unlike heart and strawberry, diamond has no dark or light suffix in its picture name, even
    // in the dark theme, and does not keep its colours.
    QTest::newRow("diamond dark") << "diamond" << true << f + "diamond.svg" << false;
}

void TestNoteScreenState::listPictures() {
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QFETCH(QString, picture);
    QFETCH(bool, keepsColors);
    const auto type = valueByName<ListType>(name);
    // A failed QVERIFY leaves the slot, so the dereferences below never meet an empty value.
    QVERIFY(type);
    QCOMPARE(nameOf(*type), name);
    QCOMPARE(listTypePicture(*type, dark).value_or(QString()), picture);
    QCOMPARE(listTypeKeepsColors(*type), keepsColors);
}

void TestNoteScreenState::barColors() {
    QCOMPARE(noteScreenBarColor(NoteScreenBarType::first, false), QColor(Qt::white));
    QCOMPARE(noteScreenBarColor(NoteScreenBarType::second, false), QColor(Qt::white));
    // Compared as 0xAARRGGBB, so full opacity (FF) is checked along with the grey. The two bars
    // differ in the dark theme only.
    QCOMPARE(noteScreenBarColor(NoteScreenBarType::first, true).rgba(), 0xFF252525u);
    QCOMPARE(noteScreenBarColor(NoteScreenBarType::second, true).rgba(), 0xFF2C2C2Cu);
}

QTEST_APPLESS_MAIN(TestNoteScreenState)
#include "tst_note_screen_state.moc"
