// The entry value, its stored forms, and the day and date helpers the index relies on.
#include "repository/data_errors.h"
#include "repository/note.h"
#include "repository/note_data.h"
#include "repository/note_text_style.h"
#include "repository/sticker_data.h"
#include "tst_notes_support.h"
#include "util/date_helper.h"
#include "util/date_time_extension.h"
#include "util/diary_date.h"

#include <QFloat16> // QCOMPARE of json values weighs the qfloat16 overload too, which needs the full type
#include <QTest>
#include <QVariantList>
#include <nlohmann/json.hpp>

#include <array>
#include <locator/service_locator.h>
#include <thread>
#include <time/clock.h>
#include <vector>

#include <algorithm>
#include <random>

using namespace diary;
using nlohmann::ordered_json;
using notes_test::sticker;

// The first group of slots covers the entry and its forms: row map, backup map, text style and
// sticker position. The second covers calendar days in local time. Slots with a _data partner run
// once per row. The entry tests mostly start from bare() or fullMap() and change only what they
// examine.
class TestNotesEntity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void defaultsOfAMinimalEntry();
    void plainText_data();
    void plainText();
    void contentThatIsNoListOfMapsFails_data();
    void contentThatIsNoListOfMapsFails();
    void hasData_data();
    void hasData();
    void photoNames();
    void rowMapLeavesOutUnsetKeys();
    void backupMapKeepsKeyOrderAndNumberKinds();
    void backupMapRoundTrip();
    void readerDefaultsForOptionalKeys();
    void readerFailsOnMissingOrWrongKind_data();
    void readerFailsOnMissingOrWrongKind();
    void orderLatestFirstThenLargerId();
    void equalityNeedsTheSameStickerList();
    void fromDeltaWithOnlyALastUpdate();
    void textStyleForms_data();
    void textStyleForms();
    void stickerPositionText();

    void diaryDateIsTheLocalCalendarDay();
    void localDaysOfManyInstantsMatchOneByOne();
    void addDaysStaysAtNoonAcrossDaylightSaving();
    void todayAndYesterday_data();
    void todayAndYesterday();
};

// After the class: moc misreads escaped quotes inside raw strings ahead of it.
namespace {

// Sets only the ids and dates. The creation key (900) differs from the date key (1000), so a test
// can tell which of the two a default was taken from.
Note bare(qint64 id = 1, qint64 dateTimeKey = 1000, qint64 creation = 900) {
    return Note(NoteFields{.id = id, .dateTimeKey = dateTimeKey, .creationDateTimeKey = creation});
}

// A full backup map of one entry, as a test fixture.
ordered_json fullMap() {
    // The content and the sticker position are JSON texts inside the JSON, hence the escaped
    // quotes. The rotation is written 0.0 because the reader refuses an integer there.
    return ordered_json::parse(
        R"({"id":7,"datetimekey":1700000000,"mood":4,"title":"T","content":"[{\"insert\":\"x\\n\"}]",)"
        R"("images":"a.jpg,b.jpg","creationdatetimekey":1690000000,"lastupdateddatetimekey":1700000100,)"
        R"("style":"","background":"clouds","listType":"star",)"
        R"("noteStickersBackupKey":[{"stickerType":"cat","stickerId":5,"stickerNoteId":7,)"
        R"("stickerPosition":"{\"dx\": 0.5, \"dy\": 1.0}","stickerRotation":0.0}],)"
        R"("shouldShowPin":1,"shouldUpdateStickerPosition":0})");
}

} // namespace

// Qt Test calls this after each test and each data row. It drops the fixed clock that
// todayAndYesterday registers, so no later test sees a frozen time.
void TestNotesEntity::cleanup() {
    platform::ServiceLocator::instance().reset();
}

void TestNotesEntity::defaultsOfAMinimalEntry() {
    const Note n = bare();
    QCOMPARE(n.mood(), 0);
    QVERIFY(n.title().isEmpty() && n.content().isEmpty() && n.images().isEmpty());
    QVERIFY(n.style().isEmpty() && n.background().isEmpty() && n.listType().isEmpty());
    QVERIFY(!n.hasStickers());
    // This compares the lists by identity: an entry without stickers holds the one shared empty
    // list, which the equality test further down relies on.
    QCOMPARE(n.stickers(), emptyStickerList());
    QVERIFY(!n.shouldShowPin());
    // The two flags have opposite defaults: the pin is off, the position update is on.
    QVERIFY(n.shouldUpdateStickerPosition());
    // With no last update given, the creation key 900 is used, not the date key 1000.
    QCOMPARE(n.lastUpdatedDateTimeKey(), 900);
    QVERIFY(n.text().isEmpty());
}

void TestNotesEntity::plainText_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    // The image insert is a map and adds nothing, so "Hello " and "world" join; the two breaks at
    // the end are cut.
    QTest::newRow("embed skipped, trailing breaks cut")
        << R"([{"insert":"Hello "},{"insert":{"image":"a.jpg"}},{"insert":"world\n\n"}])"
        << "Hello world";
    // An insert key inside the attributes is no text, and an operation without insert is passed
    // over. The cut at the end takes the space, the no-break space and the line break, leaving
    // "ab".
    QTest::newRow("attributes and unknown keys ignored")
        << R"([{"insert":"a","attributes":{"insert":"no"}},{"retain":3},{"insert":"b \u00a0\n"}])"
        << "ab";
    QTest::newRow("escapes and surrogate pairs") << R"([{"insert":"caf\u00e9 \"q\" \ud83d\ude00 a\/b\n"}])"
                                                 << "caf\u00e9 \"q\" \U0001F600 a/b";
    // In the first operation "b" replaces "a". In the second the last insert is a map, so the
    // earlier "c" is dropped as well and the whole text is "b".
    QTest::newRow("last insert key counts")
        << R"([{"insert":"a","insert":"b"},{"insert":"c","insert":{"i":1}}])"
        << "b";
    // Spaces and a tab may stand between tokens, insert need not come first, and the attribute
    // values of other kinds are skipped.
    QTest::newRow("blanks between tokens")
        << R"( [ { "insert" : "x" } ,	{"attributes":{"b":true,"n":-1.5e3},"insert":"y"} ] )"
        << "xy";
    // As deep as the JSON reader takes: the list, the operation and its attributes hold it.
    const QString deep = QString(125, u'[') + QString(125, u']');
    // The 125 nested lists sit inside three more levels, 128 in all, and skipping them must not
    // lose the "z" beside them.
    QTest::newRow("deeply nested attribute") << R"([{"insert":"z","attributes":{"deep":)" + deep + "}}]"
                                             << "z";
    // The 600 plain characters come before the escapes and again in the next insert, so a reader
    // that copies long runs in pieces has to join them without loss or repeats.
    const QString run(600, u'a');
    QTest::newRow("long inserts with escapes and text past them")
        << R"([{"insert":")" + run + R"(\"q\u00e9"},{"insert":")" + run + R"("}])" << run + "\"q\u00e9" + run;
    // Content that was never set and a document with no operations are both valid and give an
    // empty text; neither is an error.
    QTest::newRow("empty content") << ""
                                   << "";
    QTest::newRow("empty document") << "[]"
                                    << "";
}

void TestNotesEntity::plainText() {
    QFETCH(QString, content);
    QFETCH(QString, text);
    const Note n(NoteFields{.id = 1, .dateTimeKey = 1, .creationDateTimeKey = 1, .content = content});
    // The text is made on first use: a copy taken before that and readers on other threads
    // meanwhile all see the same text.
    const Note copyBefore = n.copyWith({.id = 2});
    // Each thread writes to its own element, so the only thing the threads share is the entry. No
    // text() call comes before them, so the first use happens among these four readers.
    std::array<QString, 4> seen;
    std::vector<std::thread> readers;
    for (QString& out : seen)
        readers.emplace_back([&n, &out] { out = n.text(); });
    // All threads must have ended before their results are read.
    for (std::thread& reader : readers)
        reader.join();
    for (const QString& out : seen)
        QCOMPARE(out, text);
    QCOMPARE(n.text(), text);
    // One copy was made before the text existed and one is made after; both must give the same
    // text.
    QCOMPARE(copyBefore.text(), text);
    QCOMPARE(n.copyWith({.id = 3}).text(), text);
    // Making the plain text leaves the stored content as it was.
    QCOMPARE(n.content(), content);
}

void TestNotesEntity::contentThatIsNoListOfMapsFails_data() {
    QTest::addColumn<QString>("content");
    QTest::newRow("object") << R"({"insert":"x"})";
    QTest::newRow("element is text") << R"(["x"])";
    QTest::newRow("element is list") << R"([[{"insert":"x"}]])";
    QTest::newRow("not JSON") << "[{";
    // The "\t" here is a real tab inside a JSON string, which JSON forbids unescaped. It must
    // still be noticed after 600 ordinary characters.
    QTest::newRow("control character after a long run") << R"([{"insert":")" + QString(600, u'a') + "\t\"}]";
}

void TestNotesEntity::contentThatIsNoListOfMapsFails() {
    QFETCH(QString, content);
    // The constructor itself throws, so an entry with unreadable content never comes into being
    // and text() need not be called to find out.
    QVERIFY_THROWS_EXCEPTION(
        platform::Exception,
        Note(NoteFields{.id = 1, .dateTimeKey = 1, .creationDateTimeKey = 1, .content = content}));
}

void TestNotesEntity::hasData_data() {
    QTest::addColumn<int>("mood");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasData");
    QTest::newRow("blank text only") << 0 << "" << false;
    QTest::newRow("mood") << 3 << "" << true;
    // The title is not trimmed: one blank counts as data, while the body's blanks do not.
    QTest::newRow("title of one blank") << 0 << " " << true;
}

void TestNotesEntity::hasData() {
    QFETCH(int, mood);
    QFETCH(QString, title);
    QFETCH(bool, hasData);
    // The content is blanks and line breaks only, so its plain text is empty and the result
    // depends on mood and title alone.
    const Note n(NoteFields{.id = 1,
                            .dateTimeKey = 1,
                            .creationDateTimeKey = 1,
                            .mood = mood,
                            .title = title,
                            .content = R"([{"insert":"  \n \n"}])"});
    QCOMPARE(n.hasData(), hasData);
}

void TestNotesEntity::photoNames() {
    // Photo names are kept as one text joined by commas; the list, the count and the paths are all
    // derived from it.
    const Note two = bare().copyWith({.images = QStringLiteral("a.jpg,b.png")});
    QCOMPARE(two.imageNameList(), (QStringList{"a.jpg", "b.png"}));
    QCOMPARE(two.imageCount(), 2);
    QVERIFY(two.imagePathList().at(1).endsWith(QStringLiteral("/media/images/b.png")));
    // No photos must give an empty list. Splitting an empty text at commas would give one empty
    // name and a count of 1.
    QCOMPARE(bare().imageNameList(), QStringList());
    QCOMPARE(bare().imageCount(), 0);
}

void TestNotesEntity::rowMapLeavesOutUnsetKeys() {
    // An id or creation key of -1 means unset and is left out of the row. The last update would
    // fall back to the creation key, so it is unset here too.
    const Note n(NoteFields{.id = -1, .dateTimeKey = 5, .creationDateTimeKey = -1, .shouldShowPin = true});
    const ordered_json row = n.toDatabaseMap();
    QVERIFY(!row.contains("id"));
    QVERIFY(!row.contains("creationdatetimekey"));
    QVERIFY(!row.contains("lastupdateddatetimekey"));
    // The row holds flags as the numbers 1 and 0, not as JSON booleans, which the reader refuses.
    QCOMPARE(row.at("shouldShowPin").get<int>(), 1);
    QCOMPARE(row.at("shouldUpdateStickerPosition").get<int>(), 1);
    // The row form never carries stickers, while the backup form has the key even for an entry
    // without any, as an empty list.
    QVERIFY(!row.contains("noteStickersBackupKey"));
    QCOMPARE(bare().toMap().at("noteStickersBackupKey"), ordered_json::array());
}

void TestNotesEntity::backupMapKeepsKeyOrderAndNumberKinds() {
    // Reading the fixture and writing it again must give the same text, character for character.
    // That needs a map that keeps its key order, 0.0 staying a real number and the flags staying
    // integers.
    const Note n = Note::fromMap(fullMap());
    const std::string expected =
        R"({"id":7,"datetimekey":1700000000,"mood":4,"title":"T","content":"[{\"insert\":\"x\\n\"}]",)"
        R"("images":"a.jpg,b.jpg","creationdatetimekey":1690000000,"lastupdateddatetimekey":1700000100,)"
        R"("style":"","background":"clouds","listType":"star","noteStickersBackupKey":[{"stickerType":"cat",)"
        R"("stickerId":5,"stickerNoteId":7,"stickerPosition":"{\"dx\": 0.5, \"dy\": 1.0}","stickerRotation":0.0}],)"
        R"("shouldShowPin":1,"shouldUpdateStickerPosition":0})";
    QCOMPARE(QString::fromStdString(n.toMap().dump()), QString::fromStdString(expected));
    // The row form is the same without the stickers.
    QVERIFY(n.toString().contains(QStringLiteral(R"("listType":"star","shouldShowPin":1)")));
}

void TestNotesEntity::backupMapRoundTrip() {
    const Note original = notes_test::note(3, 2000, QStringLiteral("Round"),
                                           {sticker(11, 3, StickerType::unicornWatercolor, {0.1, 0.7}, -1.25),
                                            sticker(12, 3, StickerType::cup, {0.0, 0.0}, 0.0)});
    // The map goes through text and back, so what is tested is what a reader of the written form
    // gets, including whether a number is real or integer.
    const ordered_json map = ordered_json::parse(original.toMap().dump());
    const Note back = Note::fromMap(map);
    QCOMPARE(back.toMap(), original.toMap());
    QCOMPARE(QString::fromStdString(back.toMap().dump()), QString::fromStdString(original.toMap().dump()));
    QCOMPARE(back.stickers()->at(0).stickerType, StickerType::unicornWatercolor);
    // An exact comparison is fine: -1.25 has an exact binary form, and the shortest decimal text
    // reads back to the same double anyway.
    QCOMPARE(back.stickers()->at(0).rotation, -1.25);
}

void TestNotesEntity::readerDefaultsForOptionalKeys() {
    ordered_json map = fullMap();
    // All of these may be absent; the other keys of an entry are required.
    for (const char* key : {"style", "background", "listType", "noteStickersBackupKey", "shouldShowPin",
                            "shouldUpdateStickerPosition"})
        map.erase(key);
    Note n = Note::fromMap(map);
    QVERIFY(n.style().isEmpty() && n.background().isEmpty() && n.listType().isEmpty());
    QVERIFY(!n.hasStickers());
    QVERIFY(!n.shouldShowPin());
    QVERIFY(n.shouldUpdateStickerPosition());

    // A null in an optional key must not make the read fail.
    map["background"] = nullptr;
    map["shouldUpdateStickerPosition"] = 0;
    QVERIFY(!Note::fromMap(map).shouldUpdateStickerPosition());
    // Only the absent key gives the default of true. A stored 2 reads as false like 0, so the flag
    // is not simply "anything but zero".
    map["shouldUpdateStickerPosition"] = 2;
    QVERIFY(!Note::fromMap(map).shouldUpdateStickerPosition());
}

void TestNotesEntity::readerFailsOnMissingOrWrongKind_data() {
    QTest::addColumn<QString>("change");
    // Each change is a JSON merge patch laid over the full map, so a row shows only what is wrong
    // with the entry.
    const auto row = [](const char* name, const char* change) {
        QTest::newRow(name) << QString::fromLatin1(change);
    };
    row("missing last update", R"({"lastupdateddatetimekey":null})");
    row("id as text", R"({"id":"7"})");
    // The numeric value is the same, but 7.0 is a real number and the id has to be an integer.
    row("id as real", R"({"id":7.0})");
    row("title as number", R"({"title":1})");
    row("style as number", R"({"style":1})");
    row("pin flag as bool", R"({"shouldShowPin":true})");
    row("stickers as map", R"({"noteStickersBackupKey":{}})");
    // A merge patch replaces a list whole, so the row repeats the full sticker. Its rotation is 0
    // where the fixture has 0.0, and that alone must fail.
    row("sticker rotation integer",
        R"({"noteStickersBackupKey":[{"stickerType":"cat","stickerId":5,"stickerNoteId":7,"stickerPosition":"{\"dx\": 0.5, \"dy\": 1.0}","stickerRotation":0}]})");
    // A sticker type with an unknown name makes the whole read fail; it is not replaced by a
    // default, as unknown text style names are.
    row("sticker unknown type",
        R"({"noteStickersBackupKey":[{"stickerType":"dog","stickerId":5,"stickerNoteId":7,"stickerPosition":"{\"dx\": 0.5, \"dy\": 1.0}","stickerRotation":0.0}]})");
    // The position is parsed from its own text, so an integer dx fails there even though the outer
    // map is well formed.
    row("sticker position integer",
        R"({"noteStickersBackupKey":[{"stickerType":"cat","stickerId":5,"stickerNoteId":7,"stickerPosition":"{\"dx\": 0, \"dy\": 1.0}","stickerRotation":0.0}]})");
}

void TestNotesEntity::readerFailsOnMissingOrWrongKind() {
    QFETCH(QString, change);
    ordered_json map = fullMap();
    map.merge_patch(ordered_json::parse(change.toStdString())); // a null value removes the key
    QVERIFY_THROWS_EXCEPTION(platform::Exception, Note::fromMap(map));
}

void TestNotesEntity::orderLatestFirstThenLargerId() {
    // Sorting uses the entry's own less-than, which puts the later date first. Entries 7 and 9
    // share the date 3000, so the larger id decides and 9 leads.
    QList<Note> list{bare(1, 1000), bare(2, 2000), bare(7, 3000), bare(9, 3000)};
    std::sort(list.begin(), list.end());
    QList<qint64> ids;
    for (const Note& n : list)
        ids << n.id();
    QCOMPARE(ids, (QList<qint64>{9, 7, 2, 1}));
}

void TestNotesEntity::equalityNeedsTheSameStickerList() {
    const std::vector<StickerData> stickers{sticker(1, 1)};
    // Two calls make two lists with equal contents. Entries compare the list by identity, so a and
    // b differ.
    const Note a = bare().copyWith({.stickers = makeStickerList(stickers)});
    const Note b = bare().copyWith({.stickers = makeStickerList(stickers)});
    QVERIFY(a != b);
    QVERIFY(a == a.copyWith());
    // Equal entries must have equal hashes, or hashed containers would miss them.
    QCOMPARE(qHash(a), qHash(a.copyWith()));
    QVERIFY(bare() == bare()); // both share the one empty list
    QCOMPARE(qHash(bare()), qHash(bare()));
}

void TestNotesEntity::fromDeltaWithOnlyALastUpdate() {
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 0));
    const ordered_json delta = ordered_json::parse(R"([{"insert":"Hi\n"}])");
    // A last update alone is enough. The creation key then stays at -1, unset, and is not filled
    // in from the last update.
    const Note edited =
        Note::fromDelta(at, delta, 2, QStringLiteral("T"), {.id = 4, .lastUpdatedDateTime = at});
    QCOMPARE(edited.creationDateTimeKey(), -1);
    QCOMPARE(edited.lastUpdatedDateTimeKey(), at.toSecsSinceEpoch());
    // The content is the delta written compactly, with the line break still escaped; the plain
    // text cuts it.
    QCOMPARE(edited.content(), QStringLiteral(R"([{"insert":"Hi\n"}])"));
    QCOMPARE(edited.text(), QStringLiteral("Hi"));
    // Here no dates are passed at all, and the call must throw instead of making an entry.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Note::fromDelta(at, delta, 2, QString()));
}

void TestNotesEntity::textStyleForms_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("fontStyle");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("alignment");
    // The enum values travel as int, so the data columns need no registered metatype.
    const int base = int(FontStyleType::base);
    const int h2 = int(FontSizeType::h2);
    const int start = int(AlignmentType::start);
    QTest::newRow("empty text") << "" << base << h2 << start;
    QTest::newRow("empty object") << "{}" << base << h2 << start;
    QTest::newRow("caveat")
        << R"({"alignmentType":"end","fontSizeType":"h1","fontStyleType":"caveat","textColorType":"red"})"
        << int(FontStyleType::caveat) << int(FontSizeType::h1) << int(AlignmentType::end);
    // What this version cannot read takes the default, key by key: the rest is the entry's.
    QTest::newRow("unknown name")
        << R"({"alignmentType":"end","fontSizeType":"h4","fontStyleType":"caveat","textColorType":"red"})"
        << int(FontStyleType::caveat) << h2 << int(AlignmentType::end);
    // The alignment is taken from the text while the two missing names get their defaults; one gap
    // does not discard the rest.
    QTest::newRow("missing key") << R"({"alignmentType":"end"})" << base << h2 << int(AlignmentType::end);
    // A number where a name belongs counts as unreadable, and a key that is not known is passed
    // over, whatever it holds.
    QTest::newRow("a name that is no text") << R"({"fontSizeType":1,"font":[1]})" << base << h2 << start;
    QTest::newRow("not an object") << "[]" << base << h2 << start;
    QTest::newRow("a number") << "12" << base << h2 << start;
    // Unlike an entry's content, a broken style never throws: it gives the defaults.
    QTest::newRow("not JSON") << "garbage{" << base << h2 << start;
}

void TestNotesEntity::textStyleForms() {
    QFETCH(QString, stored);
    QFETCH(int, fontStyle);
    QFETCH(int, fontSize);
    QFETCH(int, alignment);
    const NoteTextStyle style = NoteTextStyle::fromJsonString(stored);
    QCOMPARE(int(style.fontStyleType), fontStyle);
    QCOMPARE(int(style.fontSizeType), fontSize);
    QCOMPARE(int(style.alignmentType), alignment);
    // Whatever was stored, the style that was read must survive being written and read again, also
    // when it was made of defaults.
    QCOMPARE(NoteTextStyle::fromJsonString(style.toJsonString()), style);
    QCOMPARE(
        NoteTextStyle().toJsonString(),
        QStringLiteral(
            R"({"alignmentType":"start","fontSizeType":"h2","fontStyleType":"base","textColorType":"textPrimary"})"));
}

void TestNotesEntity::stickerPositionText() {
    // Whole numbers keep their ".0" because the reader accepts only real numbers: a written 0
    // could not be read back.
    QCOMPARE(StickerData::positionText({0.0, 0.25}), QStringLiteral(R"({"dx": 0.0, "dy": 0.25})"));
    QCOMPARE(StickerData::positionText({0.1, -3.0}), QStringLiteral(R"({"dx": 0.1, "dy": -3.0})"));
    QCOMPARE(StickerData::positionFromText(QStringLiteral(R"({"dx": 0.1, "dy": -3.0})")), QPointF(0.1, -3.0));
    // The keys may come in either order, exponents are read (1e2 is 100, 5E-1 is 0.5) and the
    // extra key z is ignored.
    QCOMPARE(StickerData::positionFromText(QStringLiteral(R"({"dy":1e2,"dx":5E-1,"z":[null]})")),
             QPointF(0.5, 100.0));
    // A repeated key takes its last value, so dx is 2.0 and not 9.0, the same rule as for a
    // repeated insert.
    QCOMPARE(StickerData::positionFromText(QStringLiteral(R"({"dx": 9.0, "dy": 1.0, "dx": 2.0})")),
             QPointF(2.0, 1.0));
    QVERIFY_THROWS_EXCEPTION(TypeError,
                             StickerData::positionFromText(QStringLiteral(R"({"dx": 1, "dy": 1.0})")));
    // A missing coordinate is an error like one of the wrong kind; there is no default of zero.
    QVERIFY_THROWS_EXCEPTION(TypeError, StickerData::positionFromText(QStringLiteral(R"({"dx": 1.0})")));
    // The values are listed by position: sticker id, entry id, type name, position text, rotation.
    // A statement that binds this list depends on that order.
    const QVariantList row = sticker(8, 2, StickerType::like).parameterList();
    QCOMPARE(row, (QVariantList{8LL, 2LL, "like", R"({"dx": 0.0, "dy": 0.25})", 0.5}));
}

void TestNotesEntity::diaryDateIsTheLocalCalendarDay() {
    // The local day, whatever the UTC date: 00:30 in Berlin is still the previous day in UTC.
    const qint64 lateEvening = QDateTime(QDate(2024, 7, 1), QTime(23, 30)).toSecsSinceEpoch();
    QCOMPARE(DiaryDate::localTimeFromDateTimeKey(lateEvening).date(), QDate(2024, 7, 1));
    const qint64 earlyMorning = QDateTime(QDate(2024, 7, 2), QTime(0, 30)).toSecsSinceEpoch();
    QCOMPARE(DiaryDate::localTimeFromDateTimeKey(earlyMorning).date(), QDate(2024, 7, 2));

    const DiaryDate afternoon = DiaryDate::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
    // Two times on one day give equal dates with equal hashes, so a date can serve as the key of a
    // day.
    const DiaryDate morning = DiaryDate::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    QCOMPARE(afternoon, morning);
    QCOMPARE(qHash(afternoon), qHash(morning));
    QCOMPARE(afternoon.toString(), QStringLiteral("2024-03-05"));
    // Going back to a date and time gives local midnight; the original 14:00 is gone.
    QCOMPARE(afternoon.toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // A UTC value gives its UTC date.
    QCOMPARE(DiaryDate::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC)).date(),
             QDate(2024, 3, 5));
}

void TestNotesEntity::localDaysOfManyInstantsMatchOneByOne() {
    // Around both of Berlin's 2024 changes, every 7 minutes and at the exact change; the
    // edges of the stretched range; instants before 1970 and past 2038.
    QList<qint64> keys;
    // In UTC the two instants are 01:00 on 31 March and 01:00 on 27 October 2024, when Berlin's
    // clocks move forward and back.
    for (const qint64 change : {qint64(1'711'846'800), qint64(1'729'990'800)}) {
        // Three days on either side cover several midnights under both offsets. Steps of 7 minutes
        // do not divide an hour, so the samples fall on changing minutes.
        for (qint64 at = change - 3 * 86'400; at <= change + 3 * 86'400; at += 7 * 60)
            keys << at;
        keys << change - 1 << change << change + 1;
    }
    // Zero and its neighbours check the sign change; 2'147'483'647 is the largest signed 32-bit
    // value, taken with the second before and after it.
    keys << 0 << -1 << -3'600 << -86'400 * 400 << 2'147'483'646 << 2'147'483'647 << 2'147'483'648
         << 4'102'444'800;
    const auto check = [](const QList<qint64>& order) {
        // One LocalDays serves the whole list, so anything it keeps from earlier keys must not
        // spoil a later answer. The one-by-one conversion is the reference.
        LocalDays days;
        for (const qint64 key : order)
            QCOMPARE(days.of(key), DiaryDate::localTimeFromDateTimeKey(key));
    };
    check(keys);
    // Running backwards and then shuffled shows that the answers do not depend on keys arriving in
    // rising order.
    std::reverse(keys.begin(), keys.end());
    check(keys);
    // The generator has a fixed seed, so a failing order comes up again on the next run.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
    check(keys);
}

void TestNotesEntity::addDaysStaysAtNoonAcrossDaylightSaving() {
    // The start times lie at both ends of the day before the clocks go forward, where a shift of
    // one hour would change the date.
    for (const QTime time : {QTime(0, 5), QTime(23, 55)}) {
        const QDateTime result = DateHelper::addDays(QDateTime(QDate(2024, 3, 30), time), 1);
        // The result is noon UTC on the next date, not the same time of day. In Berlin, 24 hours
        // after 23:55 on 30 March is 00:55 on 1 April, so adding hours would skip the 31st.
        QCOMPARE(result, QDateTime(QDate(2024, 3, 31), QTime(12, 0), Qt::UTC));
    }
    // Going back works the same way over the 25-hour day of 27 October: the dates are counted, and
    // the result is again noon UTC.
    QCOMPARE(DateHelper::subDays(QDateTime(QDate(2024, 10, 28), QTime(1, 0)), 2),
             QDateTime(QDate(2024, 10, 26), QTime(12, 0), Qt::UTC));
    // An invalid date and time belongs to no day, so it never matches.
    QVERIFY(!DateHelper::isTheSameDay(QDateTime(), QDateTime::currentDateTime()));
}

void TestNotesEntity::todayAndYesterday_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("yesterday");
    // Builds a local time in 2024, so the rows read as wall-clock times.
    const auto at = [](int m, int d, int h, int min = 0) {
        return QDateTime(QDate(2024, m, d), QTime(h, min));
    };
    // Yesterday covers its whole calendar day: from noon on the 10th, 00:01 on the 9th counts
    // although it is almost 36 hours back.
    QTest::newRow("noon, previous day early") << at(6, 10, 12) << at(6, 9, 0, 1) << false << true;
    QTest::newRow("noon, previous day late") << at(6, 10, 12) << at(6, 9, 23, 59) << false << true;
    QTest::newRow("noon, same day") << at(6, 10, 12) << at(6, 10, 0, 0) << true << false;
    // Only 36 hours and a minute back, but two calendar days, so it is neither.
    QTest::newRow("noon, two days back") << at(6, 10, 12) << at(6, 8, 23, 59) << false << false;
    // 31 March 2024 has 23 hours in Berlin; half an hour after the next midnight,
    // yesterday is still the 31st.
    QTest::newRow("after 23-hour day: the 31st") << at(4, 1, 0, 30) << at(3, 31, 10) << false << true;
    // Taking 24 hours off 00:30 on 1 April lands at 23:30 on the 30th, which would wrongly make
    // the 30th yesterday. The calendar date has to be counted back instead.
    QTest::newRow("after 23-hour day: not the 30th")
        << at(4, 1, 0, 30) << at(3, 30, 23, 45) << false << false;
}

void TestNotesEntity::todayAndYesterday() {
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, value);
    QFETCH(bool, today);
    QFETCH(bool, yesterday);
    // The day helpers take the current time from the registered clock, so it must be in place
    // before they are called. It gets the same instant in UTC, and the helpers still have to judge
    // by local days.
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(
        std::make_shared<platform::FixedClock>(now.toUTC()));
    QCOMPARE(DateTimeExtension::isToday(value), today);
    QCOMPARE(DateTimeExtension::isYesterday(value), yesterday);
}

// Runs under a QCoreApplication without any GUI, so nothing here may need a window system.
QTEST_GUILESS_MAIN(TestNotesEntity)
#include "tst_notes_entity.moc"
