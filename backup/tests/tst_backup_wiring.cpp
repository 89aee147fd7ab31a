// The engine's wiring, its persisted fields, the backup record and the entries file.
#include "backup_test_doubles.h"

#include <backup/logic/backup_model.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/backup_info.h>
#include <backup/logic/base/backup_item_codec.h>
#include <backup/logic/base/backup_process_state.h>
#include <backup/logic/folder/auth_observer.h>
#include <backup/logic/interruption_controller.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <json/json_reader.h>

#include <QCoroTask>
#include <QTest>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/instrumented.h>

using namespace backup;
using namespace backup::testing;

// Runs Qt Test cases that drive the backup engine through its dependency registry, a process-wide
// key-value store and fake dependencies. Before each test, and each row of a data-driven one,
// init() resets the registry, empties the store and installs fresh fakes, so a case starts from
// missing keys and untouched fields. The field tests write a raw stored value, load it, then
// update and clear it and read the store back. The entries-file tests hold the codec and the
// streaming JSON reader against nlohmann's own dump and parse, then count builder calls and
// measure time and heap on large inputs. The metatype lets optional integers serve as test
// columns.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
platform::KeyValueStore& store() {
    return *platform::KeyValueStore::shared();
}

// Blocks until the clearing task has finished, so a test that follows cannot see a key from the
// one before.
void clearStore() {
    QCoro::waitFor(store().clear());
}

// Equal values of equal kinds (an unsigned 5 is not a signed 5), members in the same order.
bool sameJson(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    // The type test is what tells an unsigned 5 from a signed 5, since both dump as "5" and the
    // library's own equality accepts them as equal. Equal sizes also let the loops below walk both
    // values in step.
    if (a.type() != b.type() || a.size() != b.size() || a.dump() != b.dump())
        return false;
    // Equal text at this level can still hide a different number kind further down, so objects and
    // arrays are compared member by member.
    if (a.is_object()) {
        // Only x is checked against its end; y cannot run past its own because the sizes were
        // found equal above.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !sameJson(x.value(), y.value()))
                return false;
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i]))
                return false;
    }
    // Scalars arrive here directly, already equal in kind and in text.
    return true;
}
} // namespace

// Each private slot is a test; one with a matching _data slot runs once per row. The QCOMPARE and
// QVERIFY macros return from the enclosing function on failure, so a later line may rely on what
// an earlier check established.
class TestBackupWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // The reset has to come before setDependencies below, which throws when dependencies are
        // already set.
        BackupDependencies::resetForTests();
        clearStore();
        // The test keeps its own pointer to the fakes to reach their clock and builder, and to
        // compare the installed object by address.
        m_deps = std::make_shared<FakeDependencies>();
        BackupDependencies::setDependencies(m_deps);
    }

    void registryOrder() {
        const std::vector<std::string> expected{"InterruptionController",  "BackupLastSyncTimeField",
                                                "AutoBackupErrorField",    "CachedBackupInfoListField",
                                                "BackupProcessStateField", "AuthObserver",
                                                "BackupEmailField",        "BackupActiveField",
                                                "ICloudApiBase",           "CloudStorage"};
        // Compares whole vectors, so an added, missing or moved registration fails, not just a
        // wrong name.
        QCOMPARE(BackupDependencies::registry().registrationOrder(), expected);

        auto& r = BackupDependencies::registry();
        // Two lookups giving the same pointer show that the registry hands out one shared instance
        // rather than a new one per call.
        QVERIFY(r.get<InterruptionController>() == r.get<InterruptionController>());
        QVERIFY(!r.get<InterruptionController>()->isInterruptionRequested());
        QVERIFY(r.get<InterruptionController>()->isEnabled());
        QCOMPARE(r.get<InterruptionController>()->callbackCount(), 0);
        // Nothing has been loaded yet, so these are the fields' initial values: no backups, and
        // success rather than an in-progress state.
        QVERIFY(r.get<CachedBackupInfoListField>()->value().empty());
        QCOMPARE(r.get<BackupProcessStateField>()->value(), BackupProcessState::success);
        // Compares addresses: get() must return the very object passed to setDependencies in
        // init().
        QCOMPARE(&BackupDependencies::get(), m_deps.get());
    }

    void secondSetDependenciesThrowsAndKeepsTheFirst() {
        // Fetched before the failing call, so that the check further down can tell a kept
        // registration from one that was rebuilt.
        auto registered = BackupDependencies::registry().get<BackupProcessStateField>();
        try {
            BackupDependencies::setDependencies(std::make_shared<FakeDependencies>());
            // Reached only if the call above returns normally, which would mean that a second set
            // of dependencies was accepted.
            QFAIL("no exception");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Dependencies had been already initialized"));
        }
        QCOMPARE(&BackupDependencies::get(), m_deps.get());
        // The refused call must leave no trace: the same field instance, and still ten
        // registrations rather than twenty.
        QVERIFY(BackupDependencies::registry().get<BackupProcessStateField>() == registered);
        QCOMPARE(BackupDependencies::registry().registrationOrder().size(), std::size_t(10));
    }

    // The host hands the engine the container folder its settings name through the locator;
    // without one the engine keeps its own folder in the data root.
    void defaultContainer_data() {
        QTest::addColumn<bool>("hostNamesOne");
        QTest::newRow("named by the host") << true;
        QTest::newRow("none named") << false;
    }

    void defaultContainer() {
        QFETCH(bool, hostNamesOne);
        // The locator is process-wide and not touched by init(), so this test empties it both
        // before and after its use.
        auto& locator = platform::ServiceLocator::instance();
        locator.reset();
        const auto named =
            std::make_shared<platform::cloud::FolderContainer>(QStringLiteral("/nowhere/Sync"), false);
        if (hostNamesOne)
            locator.registerSingleton<platform::cloud::CloudContainer>(named, "CloudContainer");
        // The qualified name calls the base class's version without virtual dispatch, so an
        // override in the fake cannot answer instead.
        const auto container = m_deps->BackupDependencies::cloudContainer();
        // Done before the checks, because a failing check returns at once and would leave the
        // registered container for later tests.
        locator.reset();
        if (hostNamesOne) {
            // Pointer equality: the engine must use the host's container itself, not another one
            // for the same folder.
            QVERIFY(container == named);
        } else {
            // The engine's own folder is the data root, then "/cloud-container/", then the id that
            // the dependencies give.
            QCOMPARE(container->location(), platform::AppPaths::root() + QStringLiteral("/cloud-container/") +
                                                m_deps->cloudContainerId());
        }
    }

    void authObserverSignsInAtOnce() {
        auto observer = BackupDependencies::registry().get<AuthObserver>();
        std::optional<AuthStatus> status;
        // The callback stores into a local by reference. The check that follows runs with no
        // waiting between, so it passes only if signIn() reports back before it returns.
        observer->signIn([&](AuthStatus s) { status = s; });
        QVERIFY(status);
        QCOMPARE(status->toString(), QStringLiteral("AuthStatus(isSignedIn = true)"));
        observer->signIn(); // no callback: nothing to call
        QCoro::waitFor(observer->signOut());
    }

    // "lastSyncTime"
    void lastSyncTime_data() {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<std::optional<qint64>>("loadedMs");
        QTest::newRow("missing") << std::optional<qint64>() << std::optional<qint64>();
        // A stored 0 is not read as the first instant of 1970 but as no sync at all, which is the
        // same number the store shows after clear().
        QTest::newRow("zero means none") << std::optional<qint64>(0) << std::optional<qint64>();
        QTest::newRow("an instant") << std::optional<qint64>(1702483200000)
                                    << std::optional<qint64>(1702483200000);
    }
    void lastSyncTime() {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(std::optional<qint64>, loadedMs);
        // The "missing" row writes nothing, so its load meets an absent key rather than a special
        // value.
        if (stored)
            QCoro::waitFor(store().setInt(QStringLiteral("lastSyncTime"), *stored));
        auto field = BackupDependencies::registry().get<BackupLastSyncTimeField>();
        field->loadFromPreferences();
        // Presence is compared first, so the dereference below happens only when the field really
        // holds a value.
        QCOMPARE(field->value().has_value(), loadedMs.has_value());
        if (loadedMs)
            QCOMPARE(field->value()->toMSecsSinceEpoch(), *loadedMs);

        // The task is kept, not awaited, so that the next line sees the field between the call and
        // the end of the write. The time comes from the fake clock, which makes the expected value
        // exact.
        auto write = field->update(); // the value changes before the write completes
        QCOMPARE(field->value()->toMSecsSinceEpoch(), m_deps->fixedClock->nowMs());
        QCoro::waitFor(std::move(write));
        QCOMPARE(store().getInt(QStringLiteral("lastSyncTime")), m_deps->fixedClock->nowMs());
        // Clearing empties the field, and the store then reads 0, which the "zero means none" row
        // loads as no value. A cleared time therefore stays cleared after a reload.
        QCoro::waitFor(field->clear());
        QVERIFY(!field->value());
        QCOMPARE(store().getInt(QStringLiteral("lastSyncTime")), qint64(0));
    }

    // "autoBackupError"
    void autoBackupError_data() {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<BackupProcessState>("loaded");
        QTest::newRow("missing") << std::optional<qint64>() << BackupProcessState::success;
        // -1 is what the store shows after clear(), and it loads as success, as a missing key
        // does.
        QTest::newRow("-1") << std::optional<qint64>(-1) << BackupProcessState::success;
        QTest::newRow("no internet") << std::optional<qint64>(3) << BackupProcessState::errorNoInternet;
        QTest::newRow("container") << std::optional<qint64>(7)
                                   << BackupProcessState::errorICloudConnectionOrPermission;
        // No state has index 42. A number the enum does not know falls back to success instead of
        // failing the load.
        QTest::newRow("unknown index") << std::optional<qint64>(42) << BackupProcessState::success;
    }
    void autoBackupError() {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(BackupProcessState, loaded);
        if (stored)
            QCoro::waitFor(store().setInt(QStringLiteral("autoBackupError"), *stored));
        auto field = BackupDependencies::registry().get<AutoBackupErrorField>();
        field->loadFromPreferences();
        // The expected state is wrapped in an optional because the field can also be empty, though
        // none of these rows loads as empty.
        QCOMPARE(field->value(), std::optional<BackupProcessState>(loaded));

        QCoro::waitFor(field->update(BackupProcessState::errorFileNotFound));
        // The state is stored by its index, and errorFileNotFound is 6, as the processStates rows
        // also state.
        QCOMPARE(store().getInt(QStringLiteral("autoBackupError")), qint64(6));
        QCoro::waitFor(field->clear());
        QVERIFY(!field->value()); // unlike a load, clearing leaves no value
        QCOMPARE(store().getInt(QStringLiteral("autoBackupError")), qint64(-1));
    }

    // "backupInfoList"
    void backupInfoList() {
        auto field = BackupDependencies::registry().get<CachedBackupInfoListField>();
        field->loadFromPreferences();
        QVERIFY(field->value().empty()); // missing key

        // Three names are stored and the middle one has no numeric parts. The load drops just that
        // one and keeps the order of the others, so two records remain.
        QCoro::waitFor(
            store().setStringList(QStringLiteral("backupInfoList"),
                                  {QStringLiteral("1702483200000_12_345678_5"), QStringLiteral("broken"),
                                   QStringLiteral("1702400000000_3_99_5")}));
        field->loadFromPreferences();
        QCOMPARE(field->value().size(), std::size_t(2));
        // The name splits at its underscores into the record's four numbers: 1702483200000, 12,
        // 345678 and 5.
        QCOMPARE(field->value()[0], (BackupInfo{1702483200000, 12, 345678, 5}));

        field->setValue({BackupInfo{5, 1, 2, 5}});
        QCOMPARE(field->value().size(), std::size_t(1)); // at once, before the write
        // setValue() gives the test nothing to wait on here, so the store is flushed before the
        // written list is read back.
        QCoro::waitFor(store().flush());
        // The stored form is the same underscore-joined name that BackupInfo::toString() makes,
        // here 5, 1, 2 and 5.
        QCOMPARE(store().getStringList(QStringLiteral("backupInfoList")),
                 QStringList{QStringLiteral("5_1_2_5")});
        QCoro::waitFor(field->clear());
        QVERIFY(field->value().empty());
        QCOMPARE(store().getStringList(QStringLiteral("backupInfoList")), QStringList());
    }

    void modelStateAndDefaults() {
        // Built with no load beforehand, so these checks cover the model's state as it stands with
        // an empty store.
        BackupModel model;
        QCOMPARE(model.processState(), BackupProcessState::success);
        QVERIFY(!model.operationInProgress());
        QVERIFY(!model.hasBackups());
        QVERIFY(!model.lastSyncTime());

        AutoBackupModel autoBackup;
        QVERIFY(!autoBackup.isAutoBackupEnabled());
        autoBackup.init();
        QVERIFY(!autoBackup.isAutoBackupEnabled()); // missing key
        QCoro::waitFor(store().setBool(QStringLiteral("autoBackupEnabled"), true));
        // init() can run again on the same model and then takes up the value stored in the
        // meantime.
        autoBackup.init();
        QVERIFY(autoBackup.isAutoBackupEnabled());

        BackupReminderModel reminder;
        // A failed comparison in here returns from the lambda, not from the test, so the checks
        // after it still run and report.
        auto check = [&](bool enabled, int h, int m, int period) {
            QCOMPARE(reminder.isBackupReminderEnabled(), enabled);
            QCOMPARE(reminder.backupReminderHours(), h);
            QCOMPARE(reminder.backupReminderMinutes(), m);
            QCOMPARE(reminder.backupReminderPeriodInDays(), period);
        };
        check(true, 9, 0, 7); // before init
        reminder.init();
        check(true, 9, 0, 7); // fresh install
        // All four stored values differ from the defaults of true, 9, 0 and 7, so a setting that
        // init() failed to read would show up in the last check.
        QCoro::waitFor(store().setBool(QStringLiteral("backupReminderEnabled"), false));
        QCoro::waitFor(store().setInt(QStringLiteral("backupReminderHours"), 21));
        QCoro::waitFor(store().setInt(QStringLiteral("backupReminderMinutes"), 30));
        QCoro::waitFor(store().setInt(QStringLiteral("backupReminderPeriodInDays"), 3));
        reminder.init();
        check(false, 21, 30, 3);
    }

    // The index column pins numbers that reach the store through "autoBackupError". Renumbering
    // the enum would give a new meaning to a value saved earlier, such as 3 for no internet.
    void processStates_data() {
        QTest::addColumn<BackupProcessState>("state");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("analytics");
        QTest::addColumn<bool>("error");
        // The first three states, in progress, success and interrupted, are not errors; the five
        // from index 3 upwards are.
        QTest::newRow("inProgress") << BackupProcessState::inProgress << 0 << "in_progress" << false;
        QTest::newRow("success") << BackupProcessState::success << 1 << "success" << false;
        QTest::newRow("interrupted") << BackupProcessState::interrupted << 2 << "interrupted" << false;
        QTest::newRow("errorNoInternet") << BackupProcessState::errorNoInternet << 3 << "internet" << true;
        QTest::newRow("errorNoSpace") << BackupProcessState::errorNoSpace << 4 << "free_space" << true;
        QTest::newRow("errorUnknown") << BackupProcessState::errorUnknown << 5 << "unknown" << true;
        QTest::newRow("errorFileNotFound")
            << BackupProcessState::errorFileNotFound << 6 << "file_not_found" << true;
        QTest::newRow("errorICloud") << BackupProcessState::errorICloudConnectionOrPermission << 7
                                     << "icloud_connection_or_permission" << true;
    }
    void processStates() {
        QFETCH(BackupProcessState, state);
        QFETCH(int, index);
        QFETCH(QString, analytics);
        QFETCH(bool, error);
        QCOMPARE(indexOf(state), index);
        // Checks the way back as well: the index must lead to the same state, which is what
        // loading a stored error depends on.
        QCOMPARE(backupProcessStateAt(index), std::optional<BackupProcessState>(state));
        QCOMPARE(analyticsName(state), analytics);
        QCOMPARE(isError(state), error);
    }

    void backupNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("written"); // the name written back
        QTest::newRow("example") << "1702483200000_12_345678_5" << true << "1702483200000_12_345678_5";
        QTest::newRow("empty diary") << "1702483200000_0_2_5" << true << "1702483200000_0_2_5";
        // Parts after the fourth are ignored when reading and lost when writing back, so the
        // written name is shorter than the one read.
        QTest::newRow("five parts") << "1702483200000_12_345678_5_extra" << true
                                    << "1702483200000_12_345678_5";
        QTest::newRow("three parts") << "1702483200000_12_345678" << false << "";
        QTest::newRow("not a number") << "1702483200000_twelve_345678_5" << false << "";
        QTest::newRow("empty part") << "1702483200000__345678_5" << false << "";
        // Numbers must be plain decimal digits here: neither a hex prefix nor, in the next row, a
        // leading space is accepted.
        QTest::newRow("hex") << "0x10_1_2_5" << false << "";
        QTest::newRow("space") << "1702483200000_ 12_345678_5" << false << "";
        // The value is above 9223372036854775807, the largest signed 64-bit integer, and is
        // refused rather than cut to fit.
        QTest::newRow("too large") << "99999999999999999999_1_2_5" << false << "";
        QTest::newRow("plain file") << "notes.json" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void backupNames() {
        QFETCH(QString, name);
        QFETCH(bool, parses);
        QFETCH(QString, written);
        const auto info = BackupInfo::fromString(name);
        QCOMPARE(info.has_value(), parses);
        // The written column is empty for names that do not parse, so it is compared only when
        // there is a record.
        if (info)
            QCOMPARE(info->toString(), written);
    }

    void backupRecord() {
        const BackupInfo info{1702483200000, 12, 345678, 5};
        QCOMPARE(info.toString(), QStringLiteral("1702483200000_12_345678_5"));
        QCOMPARE(info.dateTime().toMSecsSinceEpoch(), info.createdMs);
        QCOMPARE(info.dateTime().timeSpec(), Qt::LocalTime);
        // One millisecond earlier gives -1, so older records sort first. In the next line the time
        // is equal while two other parts differ, and the result is 0: those parts play no role in
        // the order.
        QCOMPARE(info.compareTo(BackupInfo{1702483200001, 0, 0, 5}), -1);
        QCOMPARE(info.compareTo(BackupInfo{1702483200000, 99, 0, 5}), 0);
    }

    void entriesFileRoundTrip() {
        BackupItemList items{std::make_shared<FakeItem>(entryMap(1, "a.jpg,b.jpg", 2)),
                             std::make_shared<FakeItem>(entryMap(2))};
        const QByteArray bytes = BackupItemCodec::encode(items);
        // Keys in the written order; ints stay ints, reals stay reals.
        const QByteArray text(bytes);
        // Key order is part of the file format here, so the start of the text is checked literally
        // instead of through a parsed map.
        QVERIFY(text.startsWith(
            "[{\"id\":1,\"datetimekey\":1765700001,\"mood\":1,\"title\":\"Entry 1\",\"content\":"));
        // stickerPosition is a string that itself holds JSON, hence the escaped quotes. The 12.0
        // and 0.0 show that whole-valued reals keep their fraction and do not turn into integers.
        QVERIFY(text.contains(
            "\"lastupdateddatetimekey\":1765700000501,\"style\":\"\",\"background\":\"paper\",\"listType\":"
            "\"\",\"noteStickersBackupKey\":[{\"stickerType\":\"emoji\",\"stickerId\":1,\"stickerNoteId\":1,"
            "\"stickerPosition\":\"{\\\"dx\\\":0.5,\\\"dy\\\":12.0}\",\"stickerRotation\":0.0},"));
        QVERIFY(text.contains(
            "\"stickerRotation\":1.25}],\"shouldShowPin\":0,\"shouldUpdateStickerPosition\":1}"));

        const BackupItemList back = BackupItemCodec::decode(bytes, m_deps->builder);
        QCOMPARE(back.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            QVERIFY(back[i]->toMap() == items[i]->toMap());
            // nlohmann counts 1 and 1.0 as equal, so comparing the maps alone would miss an
            // integer that came back as a real; the dumped text shows it.
            QCOMPARE(back[i]->toMap().dump(), items[i]->toMap().dump()); // same order and kinds
        }
        QCOMPARE(back[0]->imageNameList(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        // An empty list is written as "[]" and read back as no items, not treated as a fault as an
        // empty file is.
        QCOMPARE(BackupItemCodec::encode({}), QByteArray("[]"));
        QVERIFY(BackupItemCodec::decode("[]", m_deps->builder).empty());
    }

    // Older builds read the entries file: written piece by piece, it is byte for byte the
    // compact JSON array of the items' maps.
    void entriesFileAsOneArray_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::newRow("none") << 0 << QString() << QString();
        QTest::newRow("one") << 1 << "Entry"
                             << "[{\"insert\":\"Day\\n\"}]";
        QTest::newRow("escapes") << 3 << "quote \" backslash \\ tab \t bell \x07 slash /"
                                 << "[{\"insert\":\"line\\nnext \\\"quoted\\\" \\\\ \\/ \\u0001\\n\"}]";
        QTest::newRow("unicode") << 4 << QString::fromUtf8("Café ☕ 日記 🙂 \u2028 end")
                                 << QString::fromUtf8("[{\"insert\":\"Ünïcödé 🌧️ \\n\"}]");
    }
    void entriesFileAsOneArray() {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QString, content);
        BackupItemList items;
        // Made an array explicitly, since a default JSON value is null and the "none" row would
        // then expect "null" instead of "[]".
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (int id = 1; id <= count; ++id) {
            // Image names alternate between odd and even ids, and ids 1 to 4 ask for 1, 2, 0 and 1
            // stickers, so empty and filled lists sit side by side.
            nlohmann::ordered_json map = entryMap(id, id % 2 ? "a.jpg" : "", id % 3);
            map["title"] = title.toStdString();
            map["content"] = content.toStdString();
            // For id 2 this is 9007199254740995, an odd number above 2^53, which a trip through a
            // double would change.
            map["lastupdateddatetimekey"] = std::int64_t(9'007'199'254'740'993) + id; // beyond a double
            items.push_back(std::make_shared<FakeItem>(map));
            array.push_back(map);
        }
        const std::string whole = array.dump();
        const QByteArray expected(whole.data(), qsizetype(whole.size()));
        QCOMPARE(BackupItemCodec::encode(items), expected);
        std::string pieces;
        // The second form of encode hands out the text in pieces. Each is appended at once, and
        // the joined result must equal the library's dump byte for byte.
        BackupItemCodec::encode(items, [&](std::string_view piece) { pieces += piece; });
        QCOMPARE(pieces, whole);
        QCOMPARE(BackupItemCodec::decode(expected, m_deps->builder).size(), items.size());
    }

    // Odd but valid entries files read as the JSON library reads them, number kinds included.
    void entriesFileOddButValid_data() {
        QTest::addColumn<QByteArray>("bytes");
        // An entry with just these keys is accepted by the fake builder, so the rows built on it
        // test how text is read and not what an entry must contain.
        const QByteArray required = R"("id":1,"datetimekey":2,"mood":3,"creationdatetimekey":4,)"
                                    R"("lastupdateddatetimekey":5,"title":"t","content":"c","images":"")";
        // The extra text is pasted right behind the last member, so unless it is empty it has to
        // begin with its own comma.
        const auto one = [&](const QByteArray& extra) { return "[{" + required + extra + "}]"; };
        QTest::newRow("empty list") << QByteArray(" [ ] ");
        QTest::newRow("keys in another order")
            << QByteArray(R"([{"images":"a.jpg","title":"t","content":"[]","mood":1,"id":7,)"
                          R"("lastupdateddatetimekey":9,"creationdatetimekey":8,"datetimekey":6}])");
        QTest::newRow("unknown keys of every kind")
            << one(R"(,"new":{"a":[1,-2,3.5,true,false,null,"x",[],{}]},"other":null)");
        // Works on a copy because replace() changes the array in place, and the second element
        // needs the original without spaces.
        QTest::newRow("whitespace everywhere")
            << "\n[ \t{ " + QByteArray(required).replace(",", " ,\r\n ").replace(":", " : ") + " } ,\n{" +
                   required + "} ]\n";
        QTest::newRow("numbers as reals")
            << one(R"(,"a":1.0,"b":-0.0,"c":1e2,"d":2.5E-3,"e":-1E+2,"f":0.1,"g":123456789.123456789)");
        // nlohmann reads a whole number without a minus sign as unsigned and one with it as
        // signed, so 0 and -0 differ in kind and sameJson() would catch a mix-up.
        QTest::newRow("integers at the edges")
            << one(R"(,"a":0,"b":-0,"c":9223372036854775807,"d":9223372036854775808,)"
                   R"("e":18446744073709551615,"f":-9223372036854775808)");
        // The first is one above the largest unsigned 64-bit value and the second one below the
        // smallest signed value, so neither fits an integer kind.
        QTest::newRow("integers beyond 64 bits, read as reals")
            << one(R"(,"a":18446744073709551616,"b":-9223372036854775809)");
        // Includes a surrogate pair that must join into one character, and an escaped NUL that
        // must not end the string early.
        QTest::newRow("escapes") << one(
            ",\"a\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"b\":\"\\u00e9\\u4E2D\\ud83d\\ude00\\u0000\"");
        // Holds characters of two, three and four bytes, then 0x7F, which JSON allows unescaped
        // because only codes below 0x20 must be escaped.
        QTest::newRow("raw UTF-8") << one(
            "," + QByteArray("\"a\":\"\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \x7F\""));
        QTest::newRow("a repeated key keeps its place and its last value")
            << one(R"(,"x":1,"y":2,"x":"again")");
        QByteArray manyKeys;
        // Keys k0 to k29 come first, then k0 to k9 again with the values 30 to 39. So k3 is 3,
        // then 33, and finally "last" through the row's extra text, while keeping its first place.
        for (int k = 0; k < 40; ++k)
            manyKeys += ",\"k" + QByteArray::number(k % 30) + "\":" + QByteArray::number(k);
        QTest::newRow("many keys, some repeated") << one(manyKeys + R"(,"k3":"last","title":"again")");
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + one({});
        // The 127 arrays sit inside the list and the entry object. One more level is refused, as a
        // row of entriesFileUnreadable shows.
        QTest::newRow("nested as deep as the limit allows")
            << one(",\"deep\":" + QByteArray(127, '[') + QByteArray(127, ']'));
        // Both tiny numbers lie below the smallest positive double and are read as zero, not
        // refused. 1e308 still fits, while 1e400 is a fault among the unreadable files.
        QTest::newRow("reals too small for a double, and the largest")
            << one(R"(,"a":1e-400,"b":-2.5e-999,"c":1e308)");
    }
    void entriesFileOddButValid() {
        QFETCH(QByteArray, bytes);
        // The library's parse of the same bytes is the reference, so no expected values are
        // written out by hand.
        const nlohmann::ordered_json expected =
            nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
        std::vector<nlohmann::ordered_json> read;
        // Tests the reader alone first. The callback receives each element by reference and copies
        // it, so nothing here depends on how long the element lives afterwards.
        const platform::JsonListRead list =
            platform::readJsonObjectList(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                         [&](nlohmann::ordered_json& element) { read.push_back(element); });
        QCOMPARE(list.outcome, platform::JsonListRead::read);
        QCOMPARE(read.size(), expected.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            QVERIFY2(sameJson(read[i], expected[i]), read[i].dump().c_str());
        const BackupItemList items = BackupItemCodec::decode(bytes, m_deps->builder);
        QCOMPARE(items.size(), expected.size());
        // The same comparison through the codec and builder shows that unknown keys and number
        // kinds also survive in the finished items.
        for (std::size_t i = 0; i < items.size(); ++i)
            QVERIFY2(sameJson(items[i]->toMap(), expected[i]), items[i]->toMap().dump().c_str());
    }

    void entriesFileUnreadable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("formatError"); // else the entry builder's type error
        const QByteArray good = BackupItemCodec::encode(
            {std::make_shared<FakeItem>(entryMap(1)), std::make_shared<FakeItem>(entryMap(2))});
        // The text ends in "}]", so losing seven bytes removes both closing signs and leaves the
        // last entry open.
        QTest::newRow("truncated") << good.left(good.size() - 7) << true;
        QTest::newRow("not json") << QByteArray("<html>quota</html>") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not a list") << QByteArray("{\"id\":1}") << true;
        QTest::newRow("element not a map") << QByteArray("[1,2]") << true;
        // The byte 0xFF occurs nowhere in UTF-8. The next row's three bytes would encode a
        // surrogate, which UTF-8 forbids even though the bit pattern looks regular.
        QTest::newRow("bad utf-8") << QByteArray("[\"\xff\"]") << true;
        QTest::newRow("bad utf-8 in an element") << QByteArray("[{\"a\":\"\xED\xA0\x80\"}]") << true;
        QTest::newRow("control character in a text") << QByteArray("[{\"a\":\"\t\"}]") << true;
        // A low surrogate with no high one before it stands for no character, so the escape is
        // refused although its syntax is correct.
        QTest::newRow("lone surrogate") << QByteArray(R"([{"a":"\udc00"}])") << true;
        QTest::newRow("leading zero") << QByteArray(R"([{"a":01}])") << true;
        QTest::newRow("bare fraction") << QByteArray(R"([{"a":1.}])") << true;
        QTest::newRow("trailing comma") << QByteArray(R"([{"a":1},])") << true;
        QTest::newRow("text after the list") << QByteArray(R"([{"a":1}] x)") << true;
        QTest::newRow("real beyond the doubles") << QByteArray(R"([{"a":1e400}])") << true;
        // Past the reader's limits: refused whole, however well formed.
        QByteArray deepObjects;
        // Put together as text in a loop, one opening per level. A reader that recursed for each
        // level without a limit could exhaust the stack on it.
        for (int level = 0; level < 100000; ++level)
            deepObjects += "{\"a\":";
        deepObjects += "1" + QByteArray(100000, '}');
        std::string open = entryMap(1).dump();
        open.pop_back(); // the closing brace
        QTest::newRow("100,000 nested objects in an unknown key")
            << "[" + QByteArray::fromStdString(open) + ",\"unknown\":" + deepObjects + "}]" << true;
        QTest::newRow("nested one level too deep")
            << "[{\"a\":" + QByteArray(128, '[') + QByteArray(128, ']') + "}]" << true;
        // Still well-formed JSON, so the reader has nothing to object to and the error must come
        // from the builder.
        auto missing = entryMap(2);
        missing.erase("creationdatetimekey");
        QTest::newRow("second lacks a key")
            << BackupItemCodec::encode(
                   {std::make_shared<FakeItem>(entryMap(1)), std::make_shared<FakeItem>(missing)})
            << false;
        auto mistyped = entryMap(1);
        mistyped["mood"] = "3";
        QTest::newRow("mistyped") << BackupItemCodec::encode({std::make_shared<FakeItem>(mistyped)}) << false;
        // Of several faults the broken text counts first, then the first bad element.
        const QByteArray rejected = QByteArray::fromStdString(missing.dump());
        // The first element would be refused by the builder, yet the fault reported must be the
        // broken text behind it. Decode therefore cannot simply let the builder's first error
        // through.
        QTest::newRow("rejected element, then broken text") << "[" + rejected + ",{\"id\":" << true;
        QTest::newRow("not a list, then broken text") << QByteArray("{\"id\":1,") << true;
        // This row and the next hold the same two faults in opposite order; whichever element
        // comes first decides the kind of error.
        QTest::newRow("element not a map, then a rejected one") << "[1," + rejected + "]" << true;
        QTest::newRow("rejected element, then one not a map") << "[" + rejected + ",1]" << false;
    }
    void entriesFileUnreadable() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, formatError);
        // Stays empty when decode throws, which is how the test can tell that no partial list came
        // back.
        std::optional<BackupItemList> result;
        bool sawFormatError = false;
        bool sawOther = false;
        try {
            result = BackupItemCodec::decode(bytes, m_deps->builder);
        } catch (const BackupFormatError&) {
            sawFormatError = true;
        } catch (const std::exception&) {
            sawOther = true;
        }
        QVERIFY(!result); // nothing is returned in part
        QCOMPARE(sawFormatError, formatError);
        QCOMPARE(sawOther, !formatError);
        if (formatError) { // nor does the reader take it as a list of objects
            const auto asList = [&] {
                return platform::readJsonObjectList(
                    std::string_view(bytes.constData(), std::size_t(bytes.size())),
                    [](nlohmann::ordered_json&) {});
            };
            // The reader may refuse by its outcome or by throwing JsonError, and either one
            // passes; only a plain "read" fails the test.
            try {
                QVERIFY(asList().outcome != platform::JsonListRead::read);
            } catch (const platform::JsonError&) {
            }
        }
    }

    // A faulty entries file is refused in one pass over it, whatever the fault (here an entry
    // whose sticker list holds 50,000 odd values, with a key the builder rejects), in one part or
    // in several: no element is handed over twice. (bench_backup_refusal times the refusal
    // against a good read.)
    void faultyFileRefusedAsFastAsAGoodOneReads_data() {
        QTest::addColumn<bool>("inParts");
        QTest::newRow("one part") << false;
        QTest::newRow("parts side by side") << true;
    }
    void faultyFileRefusedAsFastAsAGoodOneReads() {
        QFETCH(bool, inParts);
        // The row chooses whether the builder allows work on any thread, and with it whether the
        // codec may read a long file in parts.
        m_deps->builder.anyThread = inParts;
        const char* odd[] = {"18446744073709551616", "1e-400", "-0", "null", "[]", "{}", R"("")", "true"};
        std::string list = "[";
        for (int i = 0; i < 50000; ++i)
            list += std::string(i ? "," : "") + odd[i % 8];
        list += "]";
        auto faulty = entryMap(1);
        faulty["creationdatetimekey"] = "soon";
        // A placeholder: the list is pasted into the dumped text later, because spellings such as
        // 1e-400 and -0 would not survive being held as JSON values and dumped again. The search
        // relies on dump() writing no spaces.
        faulty["noteStickersBackupKey"] = 0;
        std::string bad = faulty.dump();
        const std::string placeholder = R"("noteStickersBackupKey":0)";
        bad.replace(bad.find(placeholder), placeholder.size(), R"("noteStickersBackupKey":)" + list);
        // Good entries before it, and a good file of the same size.
        std::string head = "[";
        // Starts at one for the faulty entry and grows with every good one, so it ends as the
        // total number of elements in the faulty file.
        int elements = 1;
        // The good entries fill at least twice the faulty entry's size and at least 1,572,864
        // bytes (3 << 19), whichever is more.
        for (int id = 2; head.size() < std::max(2 * bad.size(), std::size_t(3) << 19);
             ++id, ++elements) // past the size read in parts
            head += entryMap(id, "", id % 3).dump() + ",";
        const QByteArray faultyFile = QByteArray::fromStdString(head + bad + "]");
        std::string good = "[";
        for (int id = 2;; ++id) {
            const std::string entry = entryMap(id, "", id % 3).dump();
            // The 2 stands for the comma and the closing bracket. Stopping here also keeps the
            // padding length computed below from going under zero.
            if (good.size() + entry.size() + 2 > std::size_t(faultyFile.size()))
                break;
            good += entry + ",";
        }
        // Turns the last comma into a space, as a trailing comma is itself a fault, then pads with
        // spaces to one byte short of the faulty file; the bracket makes the sizes equal.
        good.back() = ' ';
        good.append(std::size_t(faultyFile.size()) - 1 - good.size(), ' ');
        const QByteArray goodFile = QByteArray::fromStdString(good + "]");
        QCOMPARE(goodFile.size(), faultyFile.size());
        QVERIFY(!BackupItemCodec::decode(goodFile, m_deps->builder).empty());
        // Takes the best of three runs to damp noise from the machine. Exceptions are swallowed
        // because the faulty file throws on every run.
        const auto fastest = [&](const QByteArray& bytes) {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer timer;
                timer.start();
                try {
                    BackupItemCodec::decode(bytes, m_deps->builder);
                } catch (const std::exception&) {
                }
                best = std::min(best, timer.elapsed());
            }
            return best;
        };
        // Decoding the good file above has already counted calls, so the counter starts again
        // here.
        m_deps->builder.calls = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BackupItemCodec::decode(faultyFile, m_deps->builder));
        // The upper bound proves that no element is handed over twice overall. It is a bound and
        // not an exact count, because a read may stop before reaching every element.
        QVERIFY2(m_deps->builder.calls > 0 && m_deps->builder.calls <= elements,
                 qPrintable(QStringLiteral("%1 handed over of %2").arg(m_deps->builder.calls).arg(elements)));
        // The two times are only logged. The test's verdict rests on the call count, which does
        // not vary with the machine's load.
        const qint64 refused = fastest(faultyFile);
        const qint64 read = fastest(goodFile);
        qInfo("refused in %lld ms, a good file of its size read in %lld ms", refused, read);
    }

    // An entry with very many keys the app does not know reads in time linear in its size: about
    // the time the same values take in one list under one key.
    void manyUnknownKeysReadInLinearTime() {
        constexpr int count = 100000;
        std::string text = entryMap(1).dump();
        text.pop_back(); // the closing brace
        // The yardstick: the same names and numbers as items of one flat list, which needs no key
        // lookup.
        std::string floorText = text + ",\"unknown\":[";
        // Step 0 adds the member "unknown0":0 to the entry and the two items "unknown0",0 to the
        // list, so both texts grow alike.
        for (int k = 0; k < count; ++k) {
            text += ",\"unknown" + std::to_string(k) + "\":" + std::to_string(k);
            floorText += (k ? ",\"unknown" : "\"unknown") + std::to_string(k) + "\"," + std::to_string(k);
        }
        text += ",\"unknown7\":\"again\"}";
        floorText += "]}";
        const QByteArray bytes = "[" + QByteArray::fromStdString(text) + "]";
        const QByteArray floorBytes = "[" + QByteArray::fromStdString(floorText) + "]";
        // Times are worth comparing only for inputs of about the same length, so the sizes may
        // differ by less than a quarter.
        QVERIFY(std::abs(bytes.size() - floorBytes.size()) < bytes.size() / 4);
        const BackupItemList items = BackupItemCodec::decode(bytes, m_deps->builder);
        QCOMPARE(items.size(), std::size_t(1));
        const nlohmann::ordered_json map = items.front()->toMap();
        // The repeated "unknown7" must not add a member: the known keys plus 100,000, not 100,001.
        QCOMPARE(map.size(), entryMap(1).size() + count);
        // A repeated key keeps its first place and its last value.
        QVERIFY(map.at("unknown7") == "again");
        // unknown0 comes right behind the known keys, so unknown7 belongs seven places further on
        // even though its last value stood at the very end.
        QVERIFY(std::next(map.begin(), qsizetype(entryMap(1).size()) + 7).key() == "unknown7");
        QCOMPARE(BackupItemCodec::decode(floorBytes, m_deps->builder).front()->toMap().at("unknown").size(),
                 std::size_t(2 * count));
        // The two reads are judged by their ratio, so the limit below does not depend on how fast
        // the machine is.
        const platform::testing::FastestPair fastest = platform::testing::fastestInTurns(
            3, [&] { BackupItemCodec::decode(bytes, m_deps->builder); },
            [&] { BackupItemCodec::decode(floorBytes, m_deps->builder); });
        qInfo("%d keys read in %.1f ms, the same values in one list in %.1f ms", count,
              fastest.measuredNs / 1e6, fastest.floorNs / 1e6);
        // A search of the keys per key makes it a hundred times the floor and more.
        QVERIFY2(fastest.ratio() < 10, qPrintable(QString::number(fastest.ratio())));
    }

    // A well-formed file with one rejected element is refused for that element in one read,
    // however large the element (here 50,000 stickers, about 5 MB).
    void largeRejectedElementRefusedInOneRead_data() {
        QTest::addColumn<bool>("anyThread");
        QTest::newRow("one thread") << false;
        QTest::newRow("any thread") << true;
    }
    void largeRejectedElementRefusedInOneRead() {
        QFETCH(bool, anyThread);
        m_deps->builder.anyThread = anyThread;
        nlohmann::ordered_json entry = entryMap(1, "", 50000);
        // A text where a number belongs: valid JSON that the builder rejects once it sees the
        // whole large element.
        entry["mood"] = "3";
        const QByteArray bytes = "[" + QByteArray::fromStdString(entry.dump()) + "]";
        // Guards the test itself: with a smaller element it would pass without covering the large
        // case.
        QVERIFY(bytes.size() > 4'000'000);
        // Not a second read after the first: the element is handed over once.
        m_deps->builder.calls = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, BackupItemCodec::decode(bytes, m_deps->builder));
        QCOMPARE(m_deps->builder.calls.load(), 1);
        // The same entry with a proper number shows that the type of mood alone caused the
        // refusal, and that a good read also takes exactly one call.
        entry["mood"] = 3;
        const QByteArray good = "[" + QByteArray::fromStdString(entry.dump()) + "]";
        m_deps->builder.calls = 0;
        QCOMPARE(BackupItemCodec::decode(good, m_deps->builder).size(), std::size_t(1));
        QCOMPARE(m_deps->builder.calls.load(), 1);
    }

    // A long entries file is read in parts side by side when the builder allows it: the same
    // items in the same order, and the same fault for a file the one-part read rejects.
    void longEntriesFileReadInParts_data() {
        // Each tail closes or breaks the list after the same good elements, so a fault lies at the
        // very end, far from where a read in parts begins.
        QTest::addColumn<QByteArray>("tail"); // after 4,000 good elements
        QTest::newRow("good") << QByteArray("]");
        QTest::newRow("trailing comma") << QByteArray(",]");
        // Two commas in a row leave an empty element between good ones. The text after them is
        // sound, so the gap itself has to be noticed.
        QTest::newRow("stray comma") << ",," + QByteArray::fromStdString(entryMap(1).dump()) + "]";
        QTest::newRow("text after the list") << QByteArray("] x");
        QTest::newRow("element not a map") << QByteArray(",1]");
        auto missing = entryMap(2);
        missing.erase("title");
        QTest::newRow("last lacks a key") << "," + QByteArray::fromStdString(missing.dump()) + "]";
        QTest::newRow("broken text") << QByteArray(",{\"id\":");
    }
    void longEntriesFileReadInParts() {
        QFETCH(QByteArray, tail);
        QByteArray bytes("[");
        for (int id = 1; id <= 4000; ++id) {
            if (id > 1)
                bytes += ',';
            nlohmann::ordered_json map = entryMap(id, "a.jpg", id % 3);
            // Quotes, brackets, braces and commas inside a string would mislead a split that
            // looked for element borders without tracking strings.
            map["title"] = "[\"quoted\", {brackets}, commas] " + std::to_string(id);
            bytes += QByteArray::fromStdString(map.dump());
        }
        bytes += tail;
        QVERIFY(bytes.size() > 1 << 20);
        // Differs from the fake builder only in allowing any thread, so a different outcome can
        // come only from the way the file is read.
        class AnyThreadBuilder : public FakeItemBuilder {
        public:
            bool buildsOnAnyThread() const override { return true; }
        } parted;
        // Folds every result into a list of strings: the items' maps in order, the words "format
        // error", or the builder's message. One comparison then covers content, order and kind of
        // fault.
        const auto outcome = [&](const BackupItemBuilder& builder) {
            try {
                QStringList maps;
                for (const BackupItemPtr& item : BackupItemCodec::decode(bytes, builder))
                    maps << QString::fromStdString(item->toMap().dump());
                return maps;
            } catch (const BackupFormatError&) {
                return QStringList{QStringLiteral("format error")};
            } catch (const std::exception& e) {
                return QStringList{QString::fromUtf8(e.what())};
            }
        };
        const QStringList expected = outcome(m_deps->builder);
        QCOMPARE(outcome(parted), expected);
        // Without this, two outcomes that were wrong in the same way would pass: the good tail
        // must give 4,000 maps and each other tail a single fault.
        QCOMPARE(expected.size(), tail == "]" ? 4000 : 1);
    }

    // A large entries file is read one element at a time: while the items are built, the heap
    // holds little more than the file's bytes and the items made so far, not the whole file
    // as a JSON tree.
    void entriesFileReadOneElementAtATime() {
#ifndef __GLIBC__
        QSKIP("needs the C library's heap statistics");
#else
        constexpr int count = 10000;
        QByteArray bytes("[");
        for (int id = 1; id <= count; ++id) {
            if (id > 1)
                bytes += ',';
            bytes += QByteArray::fromStdString(entryMap(id, "a.jpg", 1).dump());
        }
        bytes += ']';

        // Each element becomes the same tiny item; the heap in use is noted as they are made.
        class SamplingBuilder : public BackupItemBuilder {
        public:
            BackupItemPtr fromMap(const nlohmann::ordered_json&) const override {
                // Samples on calls 1, 65, 129 and so on, which follows the heap through the whole
                // read without asking for statistics at every element.
                if (++calls % 64 == 1)
                    peak = std::max(peak, heapInUse());
                return item;
            }
            static std::size_t heapInUse() {
                // Large blocks are mapped separately by the C library and appear only in hblkhd,
                // so both numbers are needed to see a big tree or buffer.
                const struct mallinfo2 info = mallinfo2();
                return info.uordblks + info.hblkhd;
            }
            // One item is shared by all elements, so the result list adds little beyond a pointer
            // each and the peak reflects what the reader holds.
            BackupItemPtr item = std::make_shared<FakeItem>(nlohmann::ordered_json::object());
            // Mutable because fromMap() is const, yet has to count its calls and record the peak.
            mutable int calls = 0;
            mutable std::size_t peak = 0;
        } builder;

        // Taken once the file's bytes exist, so they belong to the baseline and only growth during
        // the decode is counted.
        const std::size_t before = SamplingBuilder::heapInUse();
        const BackupItemList items = BackupItemCodec::decode(bytes, builder);
        QCOMPARE(items.size(), std::size_t(count));
        // Both numbers are unsigned; if the heap shrank, a plain subtraction would wrap to a huge
        // value.
        const std::size_t grown = builder.peak > before ? builder.peak - before : 0;
        // A quarter of the file's size leaves room for the list of pointers and one element's
        // tree, while a tree of all 10,000 entries would go far past it.
        QVERIFY2(grown < std::size_t(bytes.size()) / 4,
                 qPrintable(QStringLiteral("%1 bytes held for a file of %2").arg(grown).arg(bytes.size())));
#endif
    }

private:
    // Replaced by init() before every test, so changes to the builder's flags or counter do not
    // carry over.
    std::shared_ptr<FakeDependencies> m_deps;
};

// Creates a core application without a GUI, which gives the waitFor() calls an event loop to run
// in and needs no display.
QTEST_GUILESS_MAIN(TestBackupWiring)
#include "tst_backup_wiring.moc"
