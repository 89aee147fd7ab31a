// One reader for each stored value of an entry: the start's read of the diary file, a restore's
// reader of backup maps and the note screen take and refuse the same contents, styles,
// backgrounds, list kinds and photo names. A table of the values seen to part them, then a seeded fuzzer of
// stored texts (a fixed seed and count: every run tries the same mutations).
#include "app_models.h"
#include "app_start.h"
#include "locator/dependencies.h"
#include "note_screen_cubit.h"
#include "repository/note.h"
#include "repository/sqlite_database_provider.h"
#include "tst_notes_support.h"

#include <QElapsedTimer>
#include <QTest>
#include <SQLiteCpp/Transaction.h>
#include <document/delta.h>
#include <locator/service_locator.h>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

using namespace diary;
using namespace notes_test;
using nlohmann::ordered_json;

namespace {

const std::string goodStyle =
    R"({"alignmentType":"start","fontSizeType":"h2","fontStyleType":"base","textColorType":"textPrimary"})";

// A "notes" row as the store holds it, or an element of a backup's entries file.
struct StoredEntry {
    qint64 id = 1;
    std::string content;
    std::string style = goodStyle;
    std::string background = "empty";
    std::string listType;
    std::string images;
    std::optional<qint64> day;

    ordered_json map() const {
        const qint64 at = key(2024, 3, 4) + id;
        return ordered_json{{"id", id},
                            {"datetimekey", day.value_or(at)},
                            {"mood", 3},
                            {"title", "Odd entry"},
                            {"content", content},
                            {"images", images},
                            {"creationdatetimekey", at},
                            {"lastupdateddatetimekey", at},
                            {"style", style},
                            {"background", background},
                            {"listType", listType},
                            {"noteStickersBackupKey", ordered_json::array()},
                            {"shouldShowPin", 0},
                            {"shouldUpdateStickerPosition", 0}};
    }
};

// Writes the rows as they are, byte for byte, into a new diary file and reads it back as a
// start does: the entries it takes by id, the ids it names as unreadable.
struct StartRead {
    std::map<qint64, Note> taken;
    QSet<qint64> named;
};
StartRead readAtStart(const std::vector<StoredEntry>& rows) {
    StoreFixture fixture;
    fixture.openProvider();
    {
        SQLite::Database db(fixture.databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(
            db, "INSERT INTO notes (id, datetimekey, mood, title, content, images, "
                "creationdatetimekey, lastupdateddatetimekey, style, background, listType, "
                "shouldShowPin, shouldUpdateStickerPosition) VALUES (?, ?, 3, 'Odd entry', ?, "
                "?, ?, ?, ?, ?, ?, 0, 0)");
        for (const StoredEntry& row : rows) {
            const qint64 at = key(2024, 3, 4) + row.id;
            insert.bind(1, static_cast<int64_t>(row.id));
            insert.bind(2, static_cast<int64_t>(row.day.value_or(at)));
            insert.bindNoCopy(3, row.content); // as text, byte for byte
            insert.bindNoCopy(4, row.images);
            insert.bind(5, static_cast<int64_t>(at));
            insert.bind(6, static_cast<int64_t>(at));
            insert.bindNoCopy(7, row.style);
            insert.bindNoCopy(8, row.background);
            insert.bindNoCopy(9, row.listType);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    const auto start = fixture.openProvider();
    StartRead read;
    for (const Note& note : runTask(start->getNotes()))
        read.taken.emplace(note.id(), note);
    for (const UnreadRow& row : start->unreadRows())
        read.named.insert(row.id);
    return read;
}

// What a restore makes of the row: the entry, or none when its reader refuses it.
std::optional<Note> readAtRestore(const StoredEntry& row) {
    try {
        return Note::fromMap(row.map());
    } catch (const TypeError&) {
    } catch (const FormatError&) {
    }
    return std::nullopt;
}

// What the note screen shows of an entry it opened.
struct Shown {
    QString text;
    QString fontSize;
    QString alignment;
    QString background;
    QString listType;
};

// Opens the entry in the screen's state holder, as the feed hands it over; none when the
// holder cannot open it.
std::optional<Shown> openOnScreen(const Note& note) {
    NoteScreenCubit cubit(nullptr);
    try {
        cubit.initNoteScreenStateWithData(note, std::nullopt, std::nullopt, true);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const NoteScreenView& view = cubit.view();
    return Shown{cubit.buildNote().text(), view.fontSizeName, view.alignmentName, view.backgroundName,
                 view.listTypeName};
}

// The screen's reader of a content text, for a text no entry could be made of: it is handed the
// text as an entry holds it (bytes that are no UTF-8 each stand for a replacement character).
bool screenReadsContent(const std::string& content) {
    try {
        openEntryContent(QString::fromStdString(content));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Where the three readers part, in a few words; empty when they agree.
QString disagreement(const StoredEntry& row, const StartRead& start) {
    const bool atStart = start.taken.count(row.id) != 0;
    if (atStart == start.named.contains(row.id))
        return QStringLiteral("the start neither took nor named it");
    const std::optional<Note> restored = readAtRestore(row);
    bool onScreen = true;
    if (atStart)
        onScreen = openOnScreen(start.taken.at(row.id)).has_value();
    if (restored)
        onScreen = onScreen && openOnScreen(*restored).has_value();
    if (!atStart && !restored)
        onScreen = screenReadsContent(row.content);
    if (atStart == restored.has_value() && atStart == onScreen)
        return {};
    return QStringLiteral("start %1, restore %2, screen %3")
        .arg(atStart ? "takes" : "refuses", restored ? "takes" : "refuses", onScreen ? "opens" : "refuses");
}

// ---- the fuzzer's mutations

// Pieces that part JSON readers: numbers at and past a double's range, escapes, bytes that are
// no UTF-8, a byte-order mark, structure, and the old link key the screen renames.
const std::vector<std::string> pieces = {
    "1e999",
    "-1e999",
    "1E400",
    "1e-999",
    "123456789012345678901234567890",
    std::string(320, '9'),
    "0.5",
    "-0",
    "01",
    ".5",
    "1.",
    "1e",
    "true",
    "null",
    "\"",
    "\\",
    "\\u",
    "\\ud800",
    "\\udc00",
    "\\ud800\\udc00",
    "\\u0000",
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "\"a\":\"http://x\"",
    "{\"insert\":\"x\"}",
    "{\"insert\":{\"image\":1e999}}",
    "\"attributes\":",
    "\"insert\":",
    std::string("\x01", 1),
    "\xff",
    "\xc3",
    "\xed\xa0\x80",
    "\xef\xbb\xbf",
    " ",
    "\t",
    "\n",
    "\"\\n\"",
    "{}",
    "[]",
};

class Mutator {
public:
    explicit Mutator(std::uint32_t seed)
        : m_random(seed) {}

    std::string mutate(std::string text) {
        for (int steps = 1 + below(3); steps > 0; --steps) {
            const std::size_t at = text.empty() ? 0 : std::size_t(below(int(text.size()) + 1));
            switch (below(7)) {
            case 0:
            case 1:
                text.insert(at, pieces[std::size_t(below(int(pieces.size())))]);
                break;
            case 2: // a value becomes a piece: after a colon, up to the next comma or brace
                if (const std::size_t colon = text.find(':', at); colon != std::string::npos) {
                    const std::size_t end = text.find_first_of(",}", colon + 1);
                    text.replace(colon + 1, (end == std::string::npos ? text.size() : end) - colon - 1,
                                 pieces[std::size_t(below(int(pieces.size())))]);
                }
                break;
            case 3:
                text.erase(at, std::size_t(1 + below(8)));
                break;
            case 4:
                text.insert(at,
                            text.substr(std::size_t(below(int(text.size()) + 1)), std::size_t(below(24))));
                break;
            case 5:
                text.resize(at);
                break;
            default:
                if (text.size() > 1)
                    std::swap(text[at % text.size()], text[std::size_t(below(int(text.size())))]);
            }
        }
        return text;
    }
    int below(int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(m_random); }

private:
    std::mt19937 m_random;
};

} // namespace

class TestEntryReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void storedValueIsReadAlike_data();
    void storedValueIsReadAlike();
    void fuzzedStoredTextsAreReadAlike();
};

void TestEntryReaders::initTestCase() {
    // The screen's holder formats dates and styles as the app does.
    StoreFixture fixture;
    AppStart::registerQmlTypes();
    runTask(Dependencies::init());
    appModels();
}

void TestEntryReaders::storedValueIsReadAlike_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("taken");
    // What the screen shows: the text, then "size/alignment/background/list".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decorations");
    const QByteArray bold =
        R"([{"insert":"Bold words","attributes":{"bold":true}},{"insert":" and plain words after them\n"}])";
    const QString text = QStringLiteral("Bold words and plain words after them");
    const QString plain = QStringLiteral("h2/start/empty/");
    const auto content = [&](const char* name, const QByteArray& value, bool taken) {
        QTest::newRow(name) << "content" << value << taken << (taken ? text : QString())
                            << (taken ? plain : QString());
    };
    content("content as written", bold, true);
    content("content, a real beyond a double's range", QByteArray(bold).replace("true", "1e999"), false);
    content("content, a negative one", QByteArray(bold).replace("true", "-1E400"), false);
    content("content, an integer of 400 digits", QByteArray(bold).replace("true", QByteArray(400, '7')),
            false);
    content(
        "content, such a number in an embed",
        R"([{"insert":{"image":"a.jpg","scale":1e999}},{"insert":"Bold words and plain words after them\n"}])",
        false);
    content("content, such a number in a key no reader keeps",
            R"([{"insert":"Bold words and plain words after them\n","retain":1e999}])", false);
    content("content, a real below a double's range", QByteArray(bold).replace("true", "1e-999"), true);
    content("content, an integer beyond 64 bits",
            QByteArray(bold).replace("true", "123456789012345678901234567890"), true);

    QTest::newRow("style, a number") << "style" << QByteArray("12") << true << text << plain;
    QTest::newRow("style, a list where a name belongs")
        << "style" << QByteArray(R"({"font":[1]})") << true << text << plain;
    QTest::newRow("style, no JSON") << "style" << QByteArray("garbage{") << true << text << plain;
    QTest::newRow("style, a later version's size")
        << "style"
        << QByteArray(
               R"({"alignmentType":"center","fontSizeType":"h4","fontStyleType":"base","textColorType":"red"})")
        << true << text << "h2/center/empty/";
    QTest::newRow("background, no name") << "background" << QByteArray("garbage{") << true << text << plain;
    QTest::newRow("background, a later version's")
        << "background" << QByteArray("aurora") << true << text << plain;
    QTest::newRow("background, known")
        << "background" << QByteArray("orange") << true << text << "h2/start/orange/";
    QTest::newRow("list kind, a later version's")
        << "listType" << QByteArray("hexagons") << true << text << plain;
    QTest::newRow("day, the last second")
        << "day" << QByteArray("9223372036854775807") << true << text << plain;
    QTest::newRow("day, the first second")
        << "day" << QByteArray("-9223372036854775807") << true << text << plain;
    QTest::newRow("photos, names that are no file names")
        << "images" << QByteArray("../../secret,,a.jpg,/") << true << text << plain;
}

void TestEntryReaders::storedValueIsReadAlike() {
    QFETCH(QString, field);
    QFETCH(QByteArray, stored);
    QFETCH(bool, taken);
    QFETCH(QString, text);
    QFETCH(QString, decorations);
    StoredEntry row;
    row.content =
        R"([{"insert":"Bold words","attributes":{"bold":true}},{"insert":" and plain words after them\n"}])";
    std::string& value = field == QLatin1String("content")      ? row.content
                         : field == QLatin1String("style")      ? row.style
                         : field == QLatin1String("background") ? row.background
                         : field == QLatin1String("images")     ? row.images
                                                                : row.listType;
    if (field == QLatin1String("day"))
        row.day = stored.toLongLong();
    else
        value = stored.toStdString();

    const StartRead start = readAtStart({row});
    QCOMPARE(start.taken.count(row.id) != 0, taken);
    QCOMPARE(start.named.contains(row.id), !taken);
    const QString parted = disagreement(row, start);
    QVERIFY2(parted.isEmpty(), qPrintable(parted));
    if (!taken)
        return;
    // Opened with what can be read; the stored text itself is the entry's still.
    for (const Note& note : {start.taken.at(row.id), *readAtRestore(row)}) {
        const std::optional<Shown> shown = openOnScreen(note);
        QVERIFY(shown);
        QCOMPARE(shown->text, text);
        QCOMPARE(
            QStringList({shown->fontSize, shown->alignment, shown->background, shown->listType}).join(u'/'),
            decorations);
        const std::string column = field == QLatin1String("day") ? "datetimekey" : field.toStdString();
        const ordered_json kept = note.toDatabaseMap()[column];
        QCOMPARE(QByteArray::fromStdString(kept.is_string() ? kept.get<std::string>() : kept.dump()), stored);
    }
}

void TestEntryReaders::fuzzedStoredTextsAreReadAlike() {
    const std::vector<std::string> contents = {
        R"([{"insert":"Bold words","attributes":{"bold":true}},{"insert":" and plain words after them\n"}])",
        R"([{"insert":"Sea"},{"insert":"\n","attributes":{"align":"center","size":18.5}}])",
        R"([{"insert":{"image":"a.jpg"}},{"insert":"link","attributes":{"a":"http://example.org"}},{"insert":"\n"}])",
        R"([{"insert":"Ünïcödé \ud83d\ude00 \"quoted\"\n","attributes":{"color":"#ff112233","font":"caveat"}}])",
        R"([ {"insert" : "spaced\n" , "attributes" : { "list" : "bullet" } } ])",
    };
    const std::vector<std::string> styles = {
        goodStyle,
        R"({"alignmentType":"end","fontSizeType":"h1","fontStyleType":"caveat","textColorType":"red"})",
        "",
        "{}",
        R"({"alignmentType":"center"})",
    };
    const std::vector<std::string> backgrounds = {"empty", "orange", "", "birds", "stars"};
    constexpr int mutations = 1500;
    Mutator mutator(20240817);
    std::vector<StoredEntry> rows;
    for (int i = 0; i < mutations; ++i) {
        StoredEntry row;
        row.id = i + 1;
        row.content = contents[std::size_t(mutator.below(int(contents.size())))];
        row.style = styles[std::size_t(mutator.below(int(styles.size())))];
        row.background = backgrounds[std::size_t(mutator.below(int(backgrounds.size())))];
        const int field = mutator.below(10);
        std::string& mutated = field < 6 ? row.content : field < 8 ? row.style : row.background;
        mutated = mutator.mutate(mutated);
        rows.push_back(std::move(row));
    }
    QElapsedTimer timer;
    timer.start();
    const StartRead start = readAtStart(rows);
    QStringList parted;
    for (const StoredEntry& row : rows)
        if (const QString why = disagreement(row, start); !why.isEmpty())
            parted << QStringLiteral("#%1 %2: %3")
                          .arg(row.id)
                          .arg(why,
                               QString::fromUtf8(QByteArray::fromStdString(row.content + " | " + row.style +
                                                                           " | " + row.background)
                                                     .toPercentEncoding(" {}[]\":,|")));
    qInfo("%d mutations: %lld taken, %lld refused, in %lld ms", mutations, qlonglong(start.taken.size()),
          qlonglong(start.named.size()), qlonglong(timer.elapsed()));
    QVERIFY2(parted.isEmpty(),
             qPrintable(QString::number(parted.size()) + QStringLiteral(" parted, first: ") +
                        parted.mid(0, 20).join(u'\n')));
    // The mutations reach both sides of every reader.
    QVERIFY(start.taken.size() > mutations / 4 && start.named.size() > mutations / 10);
}

QTEST_MAIN(TestEntryReaders)
#include "tst_entry_readers.moc"
