// Seeded mutations of a backup in its container: each restore either brings back what the
// mutated files hold, or is refused with one error and the diary left as it was; none keeps
// the event loop from turning for long. BACKUP_MUTATION_CASES sets how many cases run.
#include "backup_test_doubles.h"

#include <backup/logic/backup_model.h>
#include <backup/logic/backup_operation.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/backup_item_codec.h>
#include <backup/logic/base/base_cloud_storage.h>
#include <backup/logic/base/cloud_storage.h>

#include <QRandomGenerator>
#include <QTest>
#include <cloud/tests/cloud_test_support.h>
#include <json/json_limits.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>
#include <testing/instrumented.h>

using namespace backup;
using namespace backup::testing;
using cloudtest::runSync;
using cloudtest::writeFile;
using S = BackupProcessState;

namespace {
// Feeds damaged copies of a backup's entries file to a real restore and compares the outcome with
// a verdict worked out separately from the same bytes. For each case runCase backs up the fixture
// diary, writes back what mutate returns, and asks expectedEntries whether the file still holds a
// diary; a refusal and a restore each have their own list of checks. A single generator with a
// fixed seed passes by reference through the cases, so the bytes of a case depend on the draws
// made before it, and adding or moving a draw changes the cases that follow.
constexpr quint32 seed = 20261217;

enum class Mutation {
    truncate,
    flipByte,
    deleteRange,
    insertBytes,
    duplicateElement,
    retypeField,
    dropKey,
    manyUnknownKeys,
    hugeStickerListWithFault,
    deepNesting,
    byteOrderMark,
    extraWhitespace,
    badUtf8InText,
    oddPhotoName,
    deepObjects,
    longList,
    oddValuesInList,
};
// Taken from the last enumerator, so a new kind goes before oddValuesInList or this line changes
// with it. There are 17 kinds now, and n % 17 makes case 20 an insertBytes.
constexpr int mutationKinds = int(Mutation::oddValuesInList) + 1;

const char* nameOf(Mutation m) {
    // Indexed by the enumerator's value: the names must keep the order of Mutation, and a kind
    // without a name would read past the end of the array.
    static const char* names[] = {"truncate",
                                  "flip byte",
                                  "delete range",
                                  "insert bytes",
                                  "duplicate element",
                                  "retype field",
                                  "drop key",
                                  "many unknown keys",
                                  "huge sticker list with a fault",
                                  "deep nesting",
                                  "byte order mark",
                                  "extra whitespace",
                                  "bad UTF-8 in a text",
                                  "odd photo name",
                                  "deep objects",
                                  "long list",
                                  "odd values in a list"};
    return names[int(m)];
}

BackupItemList fixtureDiary() {
    BackupItemList items;
    // Entries 4, 8 and 12 share the one photo p.jpg, so a restore has a photo to fetch; the third
    // argument runs through 1, 2, 0.
    for (int id = 1; id <= 12; ++id)
        items.push_back(std::make_shared<FakeItem>(entryMap(id, id % 4 == 0 ? "p.jpg" : "", id % 3)));
    return items;
}

// The mutated entries file, and whether the photo folder gets a file the app cannot name.
struct Mutated {
    QByteArray entries;
    bool oddPhoto = false;
};

Mutated mutate(const QByteArray& original, Mutation kind, QRandomGenerator& random) {
    QByteArray bytes = original;
    // Draws from 0 to size - 1. The lower bound of 1 makes at(0) give 0 instead of asking for a
    // number from an empty range.
    const auto at = [&](qsizetype size) {
        return qsizetype(random.bounded(quint32(std::max<qsizetype>(1, size))));
    };
    auto parsed = nlohmann::ordered_json::parse(original.constBegin(), original.constEnd());
    // A reference into parsed, so a change made through it shows in the next dump(). It is drawn
    // before the switch, which costs one draw even for the kinds that work on the raw bytes.
    auto& element = parsed[std::size_t(at(qsizetype(parsed.size())))];
    const auto dump = [&] { return QByteArray::fromStdString(parsed.dump()); };
    switch (kind) {
    case Mutation::truncate:
        // Keeps 0 to size - 1 bytes, so at least the closing bracket goes and the file may end up
        // empty.
        return {bytes.left(at(bytes.size()))};
    case Mutation::flipByte:
        // The drawn value can equal the byte it replaces. The file is then unchanged, and the
        // verdict from expectedEntries follows the bytes, not the kind.
        bytes[at(bytes.size())] = char(random.bounded(256));
        return {bytes};
    case Mutation::deleteRange: {
        const qsizetype from = at(bytes.size());
        // Takes out 1 to 40 bytes; near the end of the file remove() stops at the last one.
        return {bytes.remove(from, 1 + at(40))};
    }
    case Mutation::insertBytes: {
        QByteArray noise;
        // One to eight bytes. The literal has 12 characters, so index 12 picks its terminating
        // zero and a NUL byte can land in the file too.
        for (int i = 0, n = 1 + int(at(8)); i < n; ++i)
            noise += "{}[],:\"\\0a \x80"[at(13)];
        return {bytes.insert(at(bytes.size()), noise)};
    }
    case Mutation::duplicateElement:
        // The array may move its elements when it grows, so element must not be used after this.
        // The list then holds two entries with the same id.
        parsed.push_back(element);
        return {dump()};
    case Mutation::retypeField: {
        // Whatever field is drawn gets another type: a text becomes a number, a list becomes an
        // object, and anything else becomes a text.
        auto it = std::next(element.begin(), at(qsizetype(element.size())));
        if (it->is_string())
            *it = 7;
        else if (it->is_array())
            *it = nlohmann::ordered_json::object();
        else
            *it = "7";
        return {dump()};
    }
    case Mutation::dropKey:
        element.erase(std::next(element.begin(), at(qsizetype(element.size()))));
        return {dump()};
    case Mutation::manyUnknownKeys:
        for (int k = 0; k < 3000; ++k)
            element["unknown" + std::to_string(k)] = k;
        return {dump()};
    case Mutation::hugeStickerListWithFault: {
        // Keeps the entry's own id and borrows only the long list. The broken date sits in the
        // same entry, so the work on the list is spent on an entry that has to fail.
        const auto huge = entryMap(element["id"].get<qint64>(), "", 20000);
        element["noteStickersBackupKey"] = huge["noteStickersBackupKey"];
        element["creationdatetimekey"] = "soon";
        return {dump()};
    }
    case Mutation::deepNesting: {
        // Between 50 and 449 levels, put in as the first member of the next object found from a
        // random place on. When no brace follows that place, the file stays as it was.
        const qsizetype depth = 50 + at(400);
        QByteArray deep = QByteArray(depth, '[') + QByteArray(depth, ']');
        const qsizetype brace = bytes.indexOf('{', at(bytes.size()));
        return {brace < 0 ? bytes : bytes.insert(brace + 1, "\"deep\":" + deep + ",")};
    }
    case Mutation::byteOrderMark:
        // The JSON library skips this mark at the start of a text, so the entries count as
        // readable and must come back.
        return {"\xEF\xBB\xBF" + bytes};
    case Mutation::extraWhitespace:
        // Commas and colons inside texts are widened as well. The expected entries are read from
        // the changed bytes, so such texts are expected in their new form.
        return {bytes.replace(",", ",\n\t ").replace(":", " : ")};
    case Mutation::badUtf8InText: {
        const qsizetype title = bytes.indexOf("\"Entry ", at(bytes.size()));
        // C3 opens a two-byte sequence and needs a byte from 80 to BF next; 28 is a plain bracket,
        // so the text is no longer UTF-8. Inserted just after the opening quote of a title.
        return {title < 0 ? bytes : bytes.insert(title + 1, "\xC3\x28")};
    }
    case Mutation::oddPhotoName:
        return {bytes, true};
    case Mutation::deepObjects: {
        // Objects in objects in a key the app does not know, as deep as a 600 kB file goes.
        const int depth = random.bounded(2) ? 100000 : 100 + int(at(60));
        std::string deep;
        for (int level = 0; level < depth; ++level)
            deep += R"({"a":)";
        deep += "1" + std::string(std::size_t(depth), '}');
        // A placeholder that is replaced in the dumped text. The library writes nested values by
        // recursion, so a value 100000 levels deep must not go through dump().
        element["unknownDeep"] = 0;
        std::string text = parsed.dump();
        const std::string placeholder = R"("unknownDeep":0)";
        text.replace(text.find(placeholder), placeholder.size(), R"("unknownDeep":)" + deep);
        return {QByteArray::fromStdString(text)};
    }
    case Mutation::longList: {
        auto list = nlohmann::ordered_json::array();
        // From 1000 to 20999 items; each third one, starting with item 0, is a text and the others
        // are numbers. The list lands under a key of the app or an unknown one with equal chance.
        for (int i = 0, n = 1000 + int(at(20000)); i < n; ++i)
            list.push_back(i % 3 ? nlohmann::ordered_json(i)
                                 : nlohmann::ordered_json("item " + std::to_string(i)));
        element[at(2) ? "unknownList" : "noteStickersBackupKey"] = std::move(list);
        return {dump()};
    }
    case Mutation::oddValuesInList: {
        // Values the app never writes in a list: beyond 64 bits, below a double's reach, negative
        // zeros, nothing, empty texts and containers, escapes; at times with a key broken too.
        static const char* odd[] = {"18446744073709551616",
                                    "-9223372036854775809",
                                    "1e-400",
                                    "-0",
                                    "-0.0",
                                    "null",
                                    R"("\u0000")",
                                    "[]",
                                    "{}",
                                    R"("")",
                                    "1E+2",
                                    "true",
                                    "[[[]]]",
                                    R"({"dx":"x"})",
                                    "1e308"};
        QByteArray list = "[";
        for (int i = 0, n = 1000 + int(at(20000)); i < n; ++i)
            list += QByteArray(i ? "," : "") + odd[at(std::size(odd))];
        list += "]";
        // The list is spliced into the dumped text in place of this 0. Sent through the JSON type,
        // spellings such as 1e-400 or 1E+2 would be rewritten before the reader saw them.
        element["noteStickersBackupKey"] = 0;
        if (at(2))
            element["creationdatetimekey"] = "soon";
        QByteArray text = dump();
        const QByteArray placeholder = R"("noteStickersBackupKey":0)";
        text.replace(text.indexOf(placeholder), placeholder.size(), R"("noteStickersBackupKey":)" + list);
        return {text};
    }
    }
    return {bytes};
}

// The deepest nesting of arrays and objects in the text, measured apart from the reader (the
// library's event parser keeps no stack of its own per level).
int depthOf(const QByteArray& bytes) {
    // Counts levels from parser events without building a value. For [{"a":[]}] open() runs three
    // times and deepest is 3, although depth is back at 0 at the end.
    struct Depth : nlohmann::json_sax<nlohmann::ordered_json> {
        int depth = 0;
        int deepest = 0;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return open(); }
        bool key(string_t&) override { return true; }
        bool end_object() override { return --depth, true; }
        bool start_array(std::size_t) override { return open(); }
        bool end_array() override { return --depth, true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
            // Stops the parse at the first fault, and deepest then covers the part read so far.
            // Malformed text is turned down later by expectedEntries.
            return false;
        }
        bool open() {
            deepest = std::max(deepest, ++depth);
            return true;
        }
    } measure;
    nlohmann::ordered_json::sax_parse(bytes.constBegin(), bytes.constEnd(), &measure);
    return measure.deepest;
}

// What the mutated file holds when it is a list of entries the builder takes, each within the
// reader's depth; none otherwise.
std::optional<std::vector<std::string>> expectedEntries(const QByteArray& bytes,
                                                        const BackupItemBuilder& builder) {
    // The limit applies to one entry, and the list around the entries adds one level. Checked
    // first, so a text 100000 levels deep is refused before a tree is built from it.
    if (depthOf(bytes) > 1 + platform::JsonLimits::backupEntry().maxDepth)
        return std::nullopt;
    // With exceptions off, a malformed text gives a discarded value instead of throwing.
    const auto parsed = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    std::vector<std::string> entries;
    for (const auto& element : parsed) {
        if (!element.is_object())
            return std::nullopt;
        try {
            // Passing through the builder and back gives the same form that runCase dumps from the
            // restored items, so the two can be compared as texts.
            entries.push_back(builder.fromMap(element)->toMap().dump());
        } catch (...) {
            // One entry the builder rejects makes the whole file count as refused: a restore takes
            // all entries or none.
            return std::nullopt;
        }
    }
    return entries;
}
} // namespace

class TestBackupMutations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mutatedBackupsRestoreOrAreRefused() {
        // A value that is not a number reads as 0. No case runs then, and the check that something
        // was restored fails.
        const int cases = qEnvironmentVariableIsSet("BACKUP_MUTATION_CASES")
                              ? qEnvironmentVariableIntValue("BACKUP_MUTATION_CASES")
                              : 280;
        QRandomGenerator random(seed);
        QStringList failures;
        qint64 longestBlock = 0;
        int restored = 0;
        for (int n = 0; n < cases; ++n) {
            const auto kind = Mutation(n % mutationKinds);
            const QString label = QStringLiteral("case %1 (%2)").arg(n).arg(QLatin1String(nameOf(kind)));
            // A failing case is noted and the loop goes on, so one run names all the cases that
            // misbehave.
            const QString outcome = runCase(kind, random, longestBlock, restored);
            if (!outcome.isEmpty())
                failures << label + ": " + outcome;
        }
        qInfo("%d cases, %d restored, the rest refused; the event loop stood still %lld ms at most", cases,
              restored, longestBlock);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // Both outcomes must occur, otherwise half of the checks in runCase would never have been
        // used. A run of a single case therefore cannot pass.
        QVERIFY(restored > 0 && restored < cases);
        QVERIFY2(longestBlock < 1000 * platform::testing::budgetScale,
                 qPrintable(QStringLiteral("%1 ms").arg(longestBlock)));
    }

private:
    // Empty when the case behaved.
    QString runCase(Mutation kind, QRandomGenerator& random, qint64& longestBlock, int& restored) {
        BackupDependencies::resetForTests();
        // The store is shared by the whole process; without this, values kept by one case would
        // reach the next.
        runSync(platform::KeyValueStore::shared()->clear());
        QTemporaryDir photos;
        auto deps = std::make_shared<FakeDependencies>();
        deps->media.folder = photos.path();
        deps->builder.anyThread = random.bounded(2) == 1;
        deps->provider.m_items = fixtureDiary();
        writeFile(photos.filePath("p.jpg"), "photo");
        BackupDependencies::setDependencies(deps);
        BackupModel model;
        runSync(model.init());
        runSync(model.backupData());
        // Describes the file as the backup wrote it and gives its name. The file is overwritten
        // under that name, so info no longer has to match its contents.
        const BackupInfo info = model.cachedBackupInfoList().front();
        const QString root = deps->containerDir.path() + "/backup_diary/";
        const QString entriesPath = root + "notes/" + info.toString();
        const Mutated mutated = mutate(cloudtest::readFile(entriesPath), kind, random);
        writeFile(entriesPath, mutated.entries);
        if (mutated.oddPhoto)
            writeFile(root + "images/a\\b.jpg", "foreign");
        // The photo is in the backup by now. Removing it here means that finding it at the end
        // proves it was downloaded.
        QFile::remove(photos.filePath("p.jpg"));
        const auto expected = expectedEntries(mutated.entries, deps->builder);

        QList<QList<MissingPhoto>> reports;
        model.showPhotosNotRestoredDialog = [&](QList<MissingPhoto> missing) { reports << missing; };
        QList<S> states;
        // Connected after the backup, so the list holds the states of the restore alone.
        connect(&model, &BackupModel::changed, this, [&] { states << model.processState(); });
        bool threw = false;
        {
            // Watches the entries and the photos alike; its result has to be read before this
            // block ends.
            UiWatchdog watchdog;
            try {
                runSync(model.restoreData(info));
            } catch (const BackupUnknownError&) {
                threw = true;
            }
            // The photos come after the entries.
            if (expected &&
                !QTest::qWaitFor(
                    [] {
                        // A missing flag counts as nothing owed.
                        return !platform::KeyValueStore::shared()->getBool(imagesOwedKey()).value_or(false);
                    },
                    5000))
                return QStringLiteral("the photos never came");
            longestBlock = std::max(longestBlock, watchdog.longestMs());
        }
        const auto& loaded = deps->provider.loaded;
        if (!expected) {
            // Exactly these two states: a second error, or a success in between, also counts as a
            // failure.
            if (!threw || states != QList<S>{S::inProgress, S::errorUnknown})
                return QStringLiteral("not refused with one error");
            if (!loaded.empty())
                return QStringLiteral("the diary changed");
            return {};
        }
        // value() gives a default for an empty list, where last() would need at least one state.
        if (threw || states.value(states.size() - 1) != S::success || loaded.size() != 1)
            return QStringLiteral("not restored");
        std::vector<std::string> got;
        for (const auto& item : loaded.front().first)
            got.push_back(item->toMap().dump());
        if (got != *expected)
            return QStringLiteral("restored other entries than the file holds");
        if (!QFileInfo::exists(photos.filePath("p.jpg")))
            return QStringLiteral("a good photo is missing");
        // The file with the odd name must be reported once, and without it no report may come.
        if (reports.size() != (mutated.oddPhoto ? 1 : 0))
            return QStringLiteral("%1 reports of missing photos").arg(reports.size());
        ++restored;
        return {};
    }

    static QString imagesOwedKey() { return QString::fromLatin1(BaseCloudStorage::imagesNotLoadedKey); }
};

QTEST_GUILESS_MAIN(TestBackupMutations)
#include "tst_backup_mutations.moc"
