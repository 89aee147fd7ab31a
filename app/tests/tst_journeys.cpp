// Random user journeys against a reference diary kept in plain C++: entries are made and edited
// through the note screen's state holder, photos come through the image helper as the picker
// brings them, backups and restores go through the engine's flows with their dialogs answered,
// "Delete data from phone" through the settings' reset, and a restart builds a new root over the
// same data folder. After every step the store read back as a restore reads it, the photo folder
// and the container must be what the reference says. A failing seed is shrunk by dropping steps
// and printed as the shortest sequence that still fails.
//
// JOURNEY_SEEDS="1-200" (or "7,9") picks the seeds, JOURNEY_STEPS the steps per journey and
// JOURNEY_MINUTES keeps drawing new seeds until that many minutes have passed
// (tools/run_journeys.sh runs it for an hour).
#include "app_models.h"
#include "app_root_fixture.h"
#include "backup/diary_backup_dependencies.h"
#include "locator/dependencies.h"
#include "host_channels/native_image_plugin.h"
#include "repository/notes_model.h"
#include "day_preview/note_day_preview_list_model.h"
#include "repository/sqlite_database_provider.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "tst_killed_child_support.h"
#include "full_disk.h"
#include "note_screen_cubit.h"
#include "delete_data/app_data_reset.h"
#include "util/image_helper.h"

#include <QCborMap>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTest>
#include <QPointer>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <async/errors.h>
#include <backup/logic/backup_model.h>
#include <backup/logic/base/cloud_storage.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/dialogs/load_state_dialog_state.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>
#include <backup/logic/base/base_cloud_storage.h>
#include <preferences_service.h>
#include <paths/app_paths.h>
#include <time/clock.h>

#include <algorithm>
#include <deque>
#include <optional>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {

const QString imageChannel = QString::fromLatin1(NativeImagePlugin::channelName);
const QString nativeChannel = QString::fromLatin1(NativeInteraction::channelName);

QString containerRoot() {
    return platform::AppPaths::root() + QStringLiteral("/journey-container");
}
QString pickerFolder() {
    return platform::AppPaths::root() + QStringLiteral("/journey-picker");
}
QString keyringFile() {
    return platform::AppPaths::root() + QStringLiteral("/journey-keyring.ini");
}
QString databasePath() {
    return platform::AppPaths::root() + QStringLiteral("/journey.db");
}
// A file of the user's own in the container, which no operation may touch.
QString userFile() {
    return containerRoot() + QStringLiteral("/My notes.txt");
}
const QByteArray userFileText = "mine, not the app's";

QString hashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(8));
}

QString fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing");
    return hashOf(f.readAll());
}

// ---- the reference diary

struct RefSticker {
    qint64 id = 0; // the id the editor gave it
    QString type;
    double rotation = 0;
    // Where the editor put it on the page (relative to the content area); the check is that
    // it stays there through saves, restarts, backups and restores.
    QPointF position;
};

struct RefEntry {
    QString token; // first word of the text, never edited: tells the entry apart
    QString title;
    QString text;
    int mood = 0;
    QDate date;
    std::optional<QString> background, listType, fontSize; // none: left as the editor made it
    std::optional<QString> fontStyle, textColor, alignment;
    std::optional<QTime> time; // the time of day, once the user picked one
    QStringList photos;                                    // content hashes in order
    QList<RefSticker> stickers;

    QString render() const {
        QList<RefSticker> byId = stickers;
        std::sort(byId.begin(), byId.end(),
                  [](const RefSticker& x, const RefSticker& y) { return x.id < y.id; });
        QStringList st;
        for (const RefSticker& s : byId)
            st << QStringLiteral("%1/%2@%3,%4")
                      .arg(s.type)
                      .arg(s.rotation, 0, 'f', 2)
                      .arg(s.position.x(), 0, 'f', 3)
                      .arg(s.position.y(), 0, 'f', 3);
        const QString any = QStringLiteral("*");
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|photos:%8|stickers:%9")
            .arg(title, text)
            .arg(mood)
            .arg(date.toString(Qt::ISODate) + u' ' + (time ? time->toString(QStringLiteral("HH:mm")) : any),
                 background.value_or(any), listType.value_or(any),
                 QStringList{fontSize.value_or(any), fontStyle.value_or(any), textColor.value_or(any),
                             alignment.value_or(any)}
                     .join(u'/'),
                 photos.join(u','), st.join(u','));
    }
};

struct Reference {
    QList<RefEntry> entries;
    std::optional<QString> pin;
    QList<QList<RefEntry>> backups; // oldest first
    bool signedOut = false;         // from "Delete data from phone" to the next start
    int counter = 0;                // makes tokens, titles and pictures unique

    RefEntry* byToken(const QString& token) {
        for (RefEntry& e : entries)
            if (e.token == token)
                return &e;
        return nullptr;
    }
};

// ---- the steps

enum class Kind {
    newEntry,
    editText,
    editTitle,
    editMood,
    editDate,
    editStyle,
    editList,
    editBackground,
    addSticker,
    moveSticker,
    removeSticker,
    addPhoto,
    deletePhoto,
    deleteEntry,
    search,
    setPin,
    backUp,
    restore,
    deleteDataFromPhone,
    restart,
    killDuringSave,
    killDuringRestore,
    killDuringEdit,
    // Drawn from a stream of their own, so the seeds keep the journeys they had before these.
    killDuringDelete,
    fullDiskDone,
    deleteBackupData,
    removePhotoFile,
    count
};
constexpr int firstLaterKind = int(Kind::killDuringDelete);

const char* kindName(Kind k) {
    static const char* names[] = {"newEntry",
                                  "editText",
                                  "editTitle",
                                  "editMood",
                                  "editDate",
                                  "editStyle",
                                  "editList",
                                  "editBackground",
                                  "addSticker",
                                  "moveSticker",
                                  "removeSticker",
                                  "addPhoto",
                                  "deletePhoto",
                                  "deleteEntry",
                                  "search",
                                  "setPin",
                                  "backUp",
                                  "restore",
                                  "deleteDataFromPhone",
                                  "restart",
                                  "killDuringSave",
                                  "killDuringRestore",
                                  "killDuringEdit",
                                  "killDuringDelete",
                                  "fullDiskDone",
                                  "deleteBackupData",
                                  "removePhotoFile"};
    return names[int(k)];
}

enum class Leave { done, back, stopped };
QString leaveName(quint32 leave) {
    static const char* names[] = {"Done", "back", "app stopped, then more typing and Done"};
    return QString::fromLatin1(names[leave % 3]);
}

// Numbers drawn at generation and read modulo what exists when the step runs, so a sequence
// with steps dropped still runs.
struct Step {
    Kind kind;
    quint32 a = 0, b = 0, c = 0;
};

// Where the child that saves, edits, deletes or restores is killed: at a row of a table
// ("update:" and "delete:" before the name for those changes), or not at all.
struct KillPoint {
    QString table;
    int row = 0;
    QString name() const {
        return table.isEmpty() ? QStringLiteral("the end (not killed)")
                               : QStringLiteral("row %1 of \"%2\"").arg(row).arg(table);
    }
};

// Picks one of the points the child's work passes (the diary at the time decides which exist),
// so that a kill step always kills where it says.
KillPoint pickKillPoint(quint32 pick, quint32 row, const QList<QPair<QString, int>>& tables) {
    const int options = int(tables.size()) + 1;
    const int i = int(pick % quint32(options));
    if (i == tables.size())
        return {};
    return {tables[i].first, 1 + int(row % quint32(tables[i].second))};
}

QString describe(const Step& s) {
    QString text = QString::fromLatin1(kindName(s.kind));
    switch (s.kind) {
    case Kind::newEntry:
        return text + QStringLiteral(" leave=%1").arg(leaveName(s.c));
    case Kind::search:
        return text + QStringLiteral(" entry#%1 %2%3")
                          .arg(s.a)
                          .arg(s.b % 3 == 0   ? "its first word"
                               : s.b % 3 == 1 ? "its first word in capitals"
                                              : "a word beyond ASCII")
                          .arg(s.c % 2 ? ", then a result edited" : "");
    case Kind::removePhotoFile:
        return text + QStringLiteral(" photo#%1 by hand").arg(s.a);
    case Kind::setPin:
    case Kind::backUp:
    case Kind::deleteBackupData:
    case Kind::deleteDataFromPhone:
    case Kind::restart:
        return text;
    case Kind::killDuringSave:
    case Kind::killDuringRestore:
        return text + QStringLiteral(" point#%1").arg(s.b);
    case Kind::killDuringEdit:
    case Kind::killDuringDelete:
        return text + QStringLiteral(" entry#%1 point#%2").arg(s.a).arg(s.b);
    case Kind::fullDiskDone:
        return text + QStringLiteral(" %1 left by %2, then Done with space")
                          .arg(s.b % 2 ? QStringLiteral("new entry") : QStringLiteral("edit of entry#%1").arg(s.a),
                               leaveName(s.c));
    case Kind::restore: {
        static const char* at[] = {"cancel at the first question", "cancel at the second question",
                                   "cancel under the progress dialog", "go through"};
        return text + u' ' + QString::fromLatin1(at[s.b % 4]) + QStringLiteral(", backup#%1 from the newest").arg(s.c);
    }
    default:
        return text + QStringLiteral(" entry#%1 arg=%2 leave=%3").arg(s.a).arg(s.b).arg(leaveName(s.c));
    }
}

// The step as a regression row writes it.
QString rowOf(const Step& s) {
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(kindName(s.kind))).arg(s.a).arg(s.b).arg(s.c);
}

QList<Step> generate(quint32 seed, int count) {
    QRandomGenerator rng(seed);
    // Weights: entry work is most of a user's afternoon.
    static const int weights[] = {6, 4, 2, 2, 2, 2, 2, 2, 4, 3, 2, 4, 3, 2, 1, 1, 3, 3, 1, 2, 1, 1, 1};
    static_assert(std::size(weights) == firstLaterKind);
    int total = 0;
    for (int w : weights)
        total += w;
    QList<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = rng.bounded(total);
        int k = 0;
        while (pick >= weights[k])
            pick -= weights[k++];
        steps << Step{Kind(k), rng.generate(), rng.generate(), rng.generate()};
    }
    // The later kinds, about one step in eight, from a stream of their own.
    QRandomGenerator later(seed ^ 0x5eedu);
    static const int laterWeights[] = {2, 2, 1, 1};
    static_assert(std::size(laterWeights) == int(Kind::count) - firstLaterKind);
    int laterTotal = 0;
    for (int w : laterWeights)
        laterTotal += w;
    for (int i = int(steps.size()); i >= 0; --i) {
        if (later.bounded(8) != 0)
            continue;
        int pick = later.bounded(laterTotal), k = 0;
        while (pick >= laterWeights[k])
            pick -= laterWeights[k++];
        steps.insert(i, Step{Kind(firstLaterKind + k), later.generate(), later.generate(), later.generate()});
    }
    return steps;
}

// ---- the engine's dialogs, answered as a user would

class ScriptedWidgets : public QObject, public backup::BackupWidgets {
    Q_OBJECT
public:
    QCoro::Task<std::optional<QVariant>> showDialog(QUrl dialog, QVariantMap properties, bool) override {
        if (dialog == backup::BackupDialogUrls::textDialogWithCancel()) {
            if (answers.empty()) {
                unexpected << dialog.fileName();
                co_return std::nullopt;
            }
            const bool yes = answers.front();
            answers.pop_front();
            co_return QVariant(yes);
        }
        if (dialog == backup::BackupDialogUrls::loadStateDialog()) {
            progress = qobject_cast<backup::LoadStateDialogState*>(
                properties.value(QStringLiteral("dialogState")).value<QObject*>());
            co_await qCoro(this, &ScriptedWidgets::closed);
            co_return std::nullopt;
        }
        unexpected << dialog.fileName();
        co_return std::nullopt;
    }
    void closeTopDialog(QVariant) override {
        progress.clear();
        Q_EMIT closed();
    }
    QUrl buttonComponent() const override { return {}; }
    QString toHoursAndMinutes(const QTime& t) const override { return t.toString(); }
    QString toDateAndTime(const QDateTime& d) const override { return d.toString(); }
    void pushNamed(const QString&) override {}
    void pushReplacementNamed(const QString&) override {}
    bool canPop() const override { return false; }
    void pop() override {}

    std::deque<bool> answers;
    QPointer<backup::LoadStateDialogState> progress;
    QStringList unexpected;

Q_SIGNALS:
    void closed();
};

class Online : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override { co_return true; }
};

class JourneyDependencies : public DiaryBackupDependencies {
public:
    // Over the app objects of the root in force: a restart builds new ones.
    JourneyDependencies() = default;
    backup::InternetConnection& internetConnection() override { return m_online; }
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override {
        return std::make_shared<platform::cloud::FolderContainer>(containerRoot(), true);
    }
    backup::BackupWidgets& widgets() override { return scripted; }

    ScriptedWidgets scripted;

private:
    Online m_online;
};

} // namespace

class TestJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void journeys();
    void shrunkJourneys_data();
    void shrunkJourneys();
    void storedTextLastsTheAfternoon_data();
    void storedTextLastsTheAfternoon();
    void unreadEarlierDaysNeverReplaceTheLastBackup();

public:
    // The child that is killed: saves a new entry or restores the newest backup.
    int runChild(const QString& mode, const QString& token, const QString& table, int row);

private:
    QString killChild(const Step& step);
    // Passes when the store equals one of the candidate diaries, which the reference then takes.
    QString checkOneOf(const QList<QList<RefEntry>>& candidates);

private:
    // A fresh diary: no entries, photos, backups, preferences or PIN, and a new root.
    void startOver();
    // A new root over the same data folder, as a new process would build it.
    void newRoot();
    // Runs the steps from a fresh diary; the first failure, or empty.
    QString run(const QList<Step>& steps, int* failedAt = nullptr);
    QString perform(const Step& step);
    QString check();
    QList<Step> shrink(QList<Step> steps);

    QString editEntry(const Step& step);
    QString fullDiskDone(const Step& step);
    // Leaves the entry as `how` says; typing it adds after the app stopped goes to `ref`.
    QString leave(NoteScreenCubit& cubit, quint32 how, bool isNew, RefEntry* ref);
    QString backUp();
    QString restore(const Step& step);

    std::shared_ptr<NoteScreenCubit> openCubit(const std::optional<Note>& note);
    std::optional<Note> storedEntry(const QString& token) const;
    QString newPicture();
    void settle(int ms = 20) { QTest::qWait(ms); }
    ModelScope& models() { return appModels(); }
    backup::BackupModel& backupModel() { return *models().get<backup::BackupModel>(); }
    backup::BackupModels backupModels() {
        return {models().get<backup::BackupModel>(), models().get<backup::AutoBackupModel>(),
                models().get<backup::BackupReminderModel>()};
    }

    FakeHost m_host;
    std::shared_ptr<JourneyDependencies> m_dependencies;
    std::shared_ptr<InMemorySecureStore> m_keyring = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<platform::Clock> m_clock;
    Reference m_ref;
    // A restart reads the store as the app's start does: the latest days, then the rest.
    bool m_stagedStart = false;
    int m_pictures = 0;
    bool m_child = false;
};

void TestJourneys::initTestCase() {
    m_host.serve(nativeChannel);
    m_host.script(nativeChannel, "getDatabasePath", FakeHost::Answer::with(databasePath()));
    m_host.serve(imageChannel);
    m_host.script(imageChannel, "getImageProperties",
                  FakeHost::Answer::with(QCborMap{{QStringLiteral("width"), 800},
                                                  {QStringLiteral("height"), 600},
                                                  {QStringLiteral("orientation"), 1}}));
    // The "compressed" picture keeps the picked bytes, so the reference knows its content.
    m_host.script(imageChannel, "compressImage", FakeHost::Answer::by([](const platform::MethodCall& call) {
                      const QString in = call.argument(QStringLiteral("file")).toString();
                      const QString out = in + QStringLiteral(".out");
                      QFile::remove(out);
                      QFile::copy(in, out);
                      return platform::Reply::success(out);
                  }));
    platform::Messenger::setAppDefault(m_host.appMessenger());
    AppStart::registerQmlTypes();
    m_clock = std::make_shared<platform::SystemClock>();
    // A killed child reads the parent's data folder as it is.
    if (!m_child)
        QFile::remove(platform::AppPaths::applicationSupport() + "/preferences.json");
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(m_clock, "Clock");
    runTask(Dependencies::init());
    serveAppStart(m_host);
    m_host.script(nativeChannel, "getDatabasePath", FakeHost::Answer::with(databasePath()));
    m_host.script(nativeChannel, "setTheme", FakeHost::Answer::with({}));
    const QString logging = QString::fromLatin1(AnalyticsService::channelName);
    m_host.serve(logging);
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host.script(logging, method, FakeHost::Answer::with({}));
    platform::ServiceLocator::instance().registerSingleton<SecureStore>(m_keyring, "SecureStore");
    QDir().mkpath(pickerFolder());
    full_disk::install();
}

void TestJourneys::cleanupTestCase() {
    platform::Messenger::setAppDefault(nullptr);
}

void TestJourneys::newRoot() {
    auto& locator = platform::ServiceLocator::instance();
    if (locator.isRegistered<ModelScope>()) {
        runTask(backupModel().stopAllOperations());
        settle(60);
    }
    locator.reset();
    // The engine's process-wide objects go with the process too, and so do the settings read
    // into memory: the new process reads every store afresh (a child may have written them).
    backup::BackupDependencies::resetForTests();
    platform::KeyValueStore::resetShared();
    plinth::PreferencesService::instance().resetForTests();
    m_dependencies = std::make_shared<JourneyDependencies>();
    backup::BackupDependencies::setDependencies(m_dependencies);
    locator.registerSingleton<platform::Clock>(m_clock, "Clock");
    runTask(Dependencies::init());
    locator.registerSingleton<SecureStore>(m_keyring, "SecureStore");
    AppRoot::buildNotesModel();
    auto store = std::make_shared<SQLiteDatabaseProvider>();
    if (m_stagedStart)
        store->startOpening();
    runTask(NotesModel::instance().initialize(store));
    runTask(NotesModel::instance().loadDataFromDatabase());
    AppRoot::buildModels();
    runTask(backupModel().init());
    models().get<backup::AutoBackupModel>()->init();
    runTask(models().get<SecureAccessModel>()->init());
    ImageHelper::initialize();
    settle(30);
    // A start resumes a photo download a restore left owed: the user's photos are in once it ends.
    const QString owed = QString::fromLatin1(backup::BaseCloudStorage::imagesNotLoadedKey);
    platform::testing::waitUntil([&] { return !platform::KeyValueStore::shared()->getBool(owed).value_or(false); },
                                 10000);
    settle(30);
}

void TestJourneys::startOver() {
    if (platform::ServiceLocator::instance().isRegistered<ModelScope>())
        runTask(backupModel().stopAllOperations());
    settle(60);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(databasePath() + QLatin1String(suffix));
    ImageHelper::initialize();
    ImageHelper::deleteImageData();
    QDir(containerRoot()).removeRecursively();
    QDir().mkpath(containerRoot());
    QFile user(userFile());
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write(userFileText);
    user.close();
    runTask(platform::ServiceLocator::instance().get<PreferencesService>()->clear());
    for (const QString& key : m_keyring->values().keys())
        runTask(m_keyring->remove(key));
    runTask(platform::ServiceLocator::instance().get<PreferencesService>()->setBool("isFirstLaunch", false));
    newRoot();
    m_ref = Reference{};
    m_dependencies->scripted.answers.clear();
    m_dependencies->scripted.unexpected.clear();
}

std::shared_ptr<NoteScreenCubit> TestJourneys::openCubit(const std::optional<Note>& note) {
    auto cubit = platform::ServiceLocator::instance().get<NoteScreenCubit>();
    cubit->initNoteScreenStateWithData(note, std::nullopt, std::nullopt, note.has_value());
    cubit->onDidChangeDependencies();
    cubit->setNoteContentConstraints(358, 600);
    return cubit;
}

std::optional<Note> TestJourneys::storedEntry(const QString& token) const {
    for (const Note& n : NotesModel::instance().notesExpanded())
        if (n.text().section(u' ', 0, 0) == token)
            return n;
    return std::nullopt;
}

QString TestJourneys::newPicture() {
    // Always the same name in the picker: a different picture under a name used before.
    const QString path = pickerFolder() + QStringLiteral("/IMG_0001.jpg");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("picture " + QByteArray::number(++m_pictures));
    f.close();
    return path;
}

QString TestJourneys::leave(NoteScreenCubit& cubit, quint32 how, bool isNew, RefEntry* ref) {
    const auto nothing = [] {};
    switch (Leave(how % 3)) {
    case Leave::done:
        runTask(cubit.onDoneButtonTap(nothing));
        // A stored entry stays open in read mode; the user then goes back.
        if (!isNew)
            runTask(cubit.onBackPressed(nothing, nothing));
        break;
    case Leave::back:
        runTask(cubit.onBackPressed(nothing, nothing));
        break;
    case Leave::stopped: {
        // The app is stopped (its save runs), then the user comes back, types on and taps Done.
        runTask(cubit.onApplicationStoppedListener());
        settle();
        const QString more = QStringLiteral(" more");
        QTextDocument* doc = cubit.richText()->document();
        cubit.richText()->insertText(doc->characterCount() - 1, more);
        if (ref)
            ref->text += more;
        settle();
        runTask(cubit.onDoneButtonTap(nothing));
        if (!isNew)
            runTask(cubit.onBackPressed(nothing, nothing));
        break;
    }
    }
    settle();
    cubit.dispose();
    settle();
    return {};
}

QString TestJourneys::editEntry(const Step& step) {
    if (m_ref.entries.isEmpty())
        return {};
    RefEntry& ref = m_ref.entries[int(step.a % quint32(m_ref.entries.size()))];
    const auto stored = storedEntry(ref.token);
    if (!stored)
        return QStringLiteral("entry %1 is not in the feed").arg(ref.token);
    auto cubit = openCubit(stored);
    cubit->switchToEditMode();
    settle();
    const int n = ++m_ref.counter;
    const QString before = ref.render();
    // Set when the step cannot apply (a limit reached, nothing to move); otherwise it must change
    // the entry, or it tests nothing it names.
    bool cannot = false;
    switch (step.kind) {
    case Kind::editText: {
        // Words beyond ASCII too, so the stored UTF-8 is carried through every later step: CJK,
        // emoji with a variation selector, right-to-left, and a long paragraph.
        static const char16_t* const forms[] = {u" w%1", u" \u65e5\u8a18%1", u" \U0001F642w%1",
                                                u" \u2764\uFE0F%1", u" \u05E9\u05DC\u05D5\u05DD%1 \u0645\u0631\u062D\u0628\u0627",
                                                u" long%1"};
        QString word = QString::fromUtf16(forms[(n + step.b) % 6]).arg(n);
        if (word.startsWith(QLatin1String(" long")))
            word += QStringLiteral(" and on").repeated(300);
        QTextDocument* doc = cubit->richText()->document();
        cubit->richText()->insertText(doc->characterCount() - 1, word);
        ref.text += word;
        break;
    }
    case Kind::editTitle:
        cubit->setTitle(QStringLiteral("T%1").arg(n));
        ref.title = QStringLiteral("T%1").arg(n);
        break;
    case Kind::editMood:
        // Never the mood it has.
        ref.mood = 1 + (ref.mood + int(step.b % 4)) % 5;
        cubit->setSelectedMood(ref.mood);
        break;
    case Kind::editDate: {
        QDate date = QDate(2024, 1, 1).addDays(step.b % 300);
        if (date == ref.date)
            date = date.addDays(1);
        ref.time = QTime(9, 0);
        cubit->noteDate()->setValue(QDateTime(date, QTime(9, 0)));
        ref.date = date;
        break;
    }
    case Kind::editStyle: {
        // The size, the font, the colour or the alignment; never the one it has.
        const quint32 value = step.b / 4;
        switch (step.b % 4) {
        case 0: {
            auto size = FontSizeType(value % 3);
            if (nameOf(size) == ref.fontSize.value_or(cubit->fontSizeName()))
                size = FontSizeType((int(size) + 1) % 3);
            cubit->onChangeFontSize(size);
            ref.fontSize = nameOf(size);
            break;
        }
        case 1: {
            auto font = FontStyleType(value % 12);
            if (nameOf(font) == ref.fontStyle.value_or(cubit->fontStyleName()))
                font = FontStyleType((int(font) + 1) % 12);
            cubit->onChangeFontStyle(font);
            ref.fontStyle = nameOf(font);
            break;
        }
        case 2: {
            auto colour = TextColorType(value % 6);
            if (nameOf(colour) == ref.textColor.value_or(cubit->textColorName()))
                colour = TextColorType((int(colour) + 1) % 6);
            cubit->onChangeTextColor(colour);
            ref.textColor = nameOf(colour);
            break;
        }
        default: {
            auto alignment = AlignmentType(value % 3);
            if (nameOf(alignment) == ref.alignment.value_or(cubit->alignmentName()))
                alignment = AlignmentType((int(alignment) + 1) % 3);
            cubit->onChangeAlignment(alignment);
            ref.alignment = nameOf(alignment);
            break;
        }
        }
        break;
    }
    case Kind::editList: {
        auto list = ListType(step.b % 9);
        if (nameOf(list) == ref.listType.value_or(cubit->listTypeName()))
            list = ListType((int(list) + 1) % 9);
        cubit->onListTypeTap(list);
        ref.listType = nameOf(list);
        break;
    }
    case Kind::editBackground: {
        // Every background, the plain one too.
        auto background = NoteBackground(step.b % 16);
        if (nameOf(background) == ref.background.value_or(cubit->backgroundName()))
            background = NoteBackground((int(background) + 1) % 16);
        cubit->onChangeBackground(background);
        ref.background = nameOf(background);
        break;
    }
    case Kind::addSticker: {
        if (cubit->isStickerLimited()) {
            cannot = true;
            break;
        }
        const auto type = StickerType(step.b % 6);
        cubit->onStickerBottomSheetTap(type);
        const double rotation = double(n % 60) / 10.0;
        cubit->changeRotation(rotation);
        if (!cubit->state().activeSticker)
            return QStringLiteral("the placed sticker is not the active one");
        ref.stickers << RefSticker{cubit->state().activeSticker->stickerId, nameOf(type), rotation,
                                   cubit->state().activeSticker->position};
        break;
    }
    case Kind::moveSticker:
    case Kind::removeSticker: {
        const auto& stickers = cubit->state().stickers;
        if (stickers.empty()) {
            cannot = true;
            break;
        }
        const auto sticker = stickers[size_t(step.b % stickers.size())];
        int i = 0;
        while (i < ref.stickers.size() && ref.stickers[i].id != sticker->stickerId)
            ++i;
        if (i == ref.stickers.size())
            return QStringLiteral("the editor shows a sticker the entry does not have");
        cubit->onChangeActiveSticker(sticker);
        if (step.kind == Kind::moveSticker) {
            double rotation = double(n % 60) / 10.0;
            if (qFuzzyCompare(rotation, ref.stickers[i].rotation))
                rotation += 0.1;
            cubit->changePosition({100.0 + n % 100, 200.0});
            cubit->changeRotation(rotation);
            ref.stickers[i].rotation = rotation;
            if (cubit->state().activeSticker)
                ref.stickers[i].position = cubit->state().activeSticker->position;
        } else {
            cubit->onRemoveActiveStickerTap(sticker);
            ref.stickers.removeAt(i);
        }
        break;
    }
    case Kind::addPhoto: {
        if (cubit->imagePaths()->count() >= NoteScreenCubit::photoLimit) {
            cannot = true;
            break;
        }
        const QString picked = newPicture();
        const QString content = fileHash(picked);
        // As the note screen brings a picked photo in.
        const auto saved = runTask(ImageHelper::saveImageToInternalStorage(picked));
        if (!saved)
            return QStringLiteral("the picked photo was not saved");
        if (!cubit->imagePaths()->value().contains(*saved)) {
            cubit->imagePaths()->append({*saved});
            ref.photos << content;
        } else {
            cannot = true;
        }
        break;
    }
    case Kind::deletePhoto: {
        if (ref.photos.isEmpty()) {
            cannot = true;
            break;
        }
        if (cubit->imagePaths()->count() != ref.photos.size())
            return QStringLiteral("the editor shows %1 photos, the entry has %2")
                .arg(cubit->imagePaths()->count())
                .arg(ref.photos.size());
        // What the viewer hands back after the user deleted one.
        const int i = int(step.b % quint32(ref.photos.size()));
        cubit->imagePaths()->removeAt(i);
        ref.photos.removeAt(i);
        break;
    }
    default:
        break;
    }
    if (!cannot && ref.render() == before)
        return QStringLiteral("the step changed nothing");
    settle();
    return leave(*cubit, step.c, false, &ref);
}

QString TestJourneys::fullDiskDone(const Step& step) {
    const bool isNew = step.b % 2 || m_ref.entries.isEmpty();
    RefEntry* ref = isNew ? nullptr : &m_ref.entries[int(step.a % quint32(m_ref.entries.size()))];
    const auto stored = isNew ? std::nullopt : storedEntry(ref->token);
    if (!isNew && !stored)
        return QStringLiteral("entry %1 is not in the feed").arg(ref->token);
    auto cubit = openCubit(stored);
    if (!isNew)
        cubit->switchToEditMode();
    const int n = ++m_ref.counter;
    RefEntry made;
    if (isNew) {
        made.token = QStringLiteral("e%1").arg(n);
        made.date = QDate::currentDate();
    }
    // Text the full file has no room for.
    QString typed = (isNew ? made.token : QString()) + QStringLiteral(" full%1").arg(n);
    while (typed.size() < full_disk::bytesBeyondRoom)
        typed += QStringLiteral(" written while the disk was full");
    QTextDocument* doc = cubit->richText()->document();
    cubit->richText()->insertText(doc->characterCount() - 1, typed);
    settle();
    const auto nothing = [] {};
    bool closed = false;
    const auto close = [&closed] { closed = true; };
    full_disk::setFull(databasePath(), true);
    QString error;
    try {
        // Done, back, or the app stopped (its save fails the same way).
        switch (Leave(step.c % 3)) {
        case Leave::done:
            runTask(cubit->onDoneButtonTap(close));
            break;
        case Leave::back:
            runTask(cubit->onBackPressed(close, close));
            break;
        case Leave::stopped:
            runTask(cubit->onApplicationStoppedListener());
            break;
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    settle();
    full_disk::setFull(databasePath(), false);
    // Nothing of the failed save is in the store, and the entry stays open with what was typed.
    if (QString failure = check(); !failure.isEmpty())
        return QStringLiteral("after Done on a full disk: ") + failure;
    if (closed)
        return QStringLiteral("Done on a full disk closed the entry (%1)").arg(error.isEmpty() ? QStringLiteral("no error") : error);
    if (!cubit->richText()->document()->toPlainText().contains(typed.trimmed()))
        return QStringLiteral("the open entry lost what was typed");
    // Space is back: Done again saves it.
    runTask(cubit->onDoneButtonTap(close));
    settle();
    if (isNew) {
        made.text = typed;
        m_ref.entries << made;
    } else {
        ref->text += typed;
        runTask(cubit->onBackPressed(nothing, nothing));
    }
    settle();
    cubit->dispose();
    settle();
    return {};
}

QString TestJourneys::backUp() {
    if (m_ref.signedOut)
        return {};
    auto& scripted = m_dependencies->scripted;
    runTask(backup::backupData(backupModels(), QStringLiteral("settings")));
    settle();
    if (!scripted.progress)
        return QStringLiteral("no progress dialog is left to confirm the backup");
    if (backupModel().processState() != backup::BackupProcessState::success ||
        !scripted.progress->showsSuccess())
        return QStringLiteral("the backup did not succeed (state %1)").arg(int(backupModel().processState()));
    scripted.progress->tapButton();
    settle();
    m_ref.backups << m_ref.entries;
    return {};
}

QString TestJourneys::restore(const Step& step) {
    if (m_ref.signedOut || m_ref.backups.isEmpty())
        return {};
    auto& scripted = m_dependencies->scripted;
    runTask(backupModel().updateBackupInfoList());
    if (!backupModel().hasBackups())
        return QStringLiteral("the container lists no backup");
    // The newest, or an older one: the list shows the newest first.
    const auto& listed = backupModel().cachedBackupInfoList();
    if (listed.size() != size_t(m_ref.backups.size()))
        return QStringLiteral("the container lists %1 backups, the reference %2").arg(listed.size()).arg(m_ref.backups.size());
    const int pick = int(step.c % quint32(m_ref.backups.size()));
    const QList<RefEntry> chosen = m_ref.backups[m_ref.backups.size() - 1 - pick];
    const backup::BackupInfo info = listed[size_t(pick)];
    if (info.noteCount != chosen.size())
        return QStringLiteral("backup #%1 from the newest holds %2 entries, the reference %3")
            .arg(pick)
            .arg(info.noteCount)
            .arg(chosen.size());
    const int at = int(step.b % 4);
    scripted.answers = {at != 0, at != 1};
    auto service = std::make_shared<backup::RestoreDialogService>(backupModels(), [] { return true; });
    runTask(service->showRestoreDataDialog(info));
    if (at <= 1) {
        settle();
        if (scripted.progress)
            return QStringLiteral("a restore the user declined started");
        return {};
    }
    if (!scripted.progress)
        return QStringLiteral("no progress dialog under the restore");
    if (at == 2) {
        const bool applying = backupModel().isApplyingRestore();
        scripted.progress->tapButton();
        if (!platform::testing::waitUntil(
                [&] { return backupModel().processState() == backup::BackupProcessState::success; }, 10000))
            return QStringLiteral("the cancelled restore did not end");
        settle(100);
        // Too late to cancel once the entries are being replaced.
        if (applying)
            m_ref.entries = chosen;
        return {};
    }
    platform::testing::waitUntil([&] { return !scripted.progress || scripted.progress->showsSuccess(); },
                                 10000);
    if (!scripted.progress)
        return QStringLiteral("the restore failed");
    scripted.progress->tapButton();
    // The photos come in after the entries, as the feed shows them: the last of them is awaited.
    const auto photosIn = [this] {
        const auto& states = backupModel().imageDownloadingStatesValueNotifier().value();
        return std::none_of(states.cbegin(), states.cend(),
                            [](backup::ImageDownloadingState s) { return s == backup::ImageDownloadingState::inProgress; });
    };
    if (!platform::testing::waitUntil(photosIn, 10000))
        return QStringLiteral("the restored photos did not come in");
    settle(50);
    m_ref.entries = chosen;
    return {};
}

int TestJourneys::runChild(const QString& mode, const QString& token, const QString& table, int row) {
    const QByteArray tableName = table.toLatin1();
    killed_child::stopAtRow(tableName, row);
    m_child = true;
    // The keyring outlives the process: the child finds what the parent put there.
    QSettings keyring(keyringFile(), QSettings::IniFormat);
    for (const QString& key : keyring.allKeys())
        m_keyring->put(key, keyring.value(key).toString());
    initTestCase();
    newRoot();
    if (mode == QLatin1String("save") || mode == QLatin1String("edit")) {
        const bool editing = mode == QLatin1String("edit");
        const auto stored = editing ? storedEntry(token) : std::nullopt;
        if (editing && !stored)
            return 2;
        auto cubit = openCubit(stored);
        if (editing)
            cubit->switchToEditMode();
        QTextDocument* doc = cubit->richText()->document();
        cubit->richText()->insertText(doc->characterCount() - 1, editing ? QStringLiteral(" k") : token);
        cubit->onStickerBottomSheetTap(StickerType::banana);
        cubit->changeRotation(0.5);
        // The parent's reference takes the id the child's editor gave the sticker.
        if (!cubit->state().activeSticker)
            return 4;
        std::printf("STICKER %lld %.6f %.6f\n", static_cast<long long>(cubit->state().activeSticker->stickerId),
                    cubit->state().activeSticker->position.x(), cubit->state().activeSticker->position.y());
        std::fflush(stdout);
        settle();
        leave(*cubit, quint32(Leave::done), !editing, nullptr);
        return 0;
    }
    if (mode == QLatin1String("delete")) {
        const auto stored = storedEntry(token);
        if (!stored)
            return 2;
        auto cubit = openCubit(stored);
        runTask(cubit->deleteNoteFromDatabase(*stored));
        settle();
        cubit->dispose();
        return 0;
    }
    runTask(backupModel().updateBackupInfoList());
    const int backup = token.toInt();
    if (int(backupModel().cachedBackupInfoList().size()) <= backup)
        return 2;
    auto& scripted = m_dependencies->scripted;
    scripted.answers = {true, true};
    auto service = std::make_shared<backup::RestoreDialogService>(backupModels(), [] { return true; });
    runTask(service->showRestoreDataDialog(backupModel().cachedBackupInfoList()[size_t(backup)]));
    platform::testing::waitUntil([&] { return !scripted.progress || scripted.progress->showsSuccess(); },
                                 20000);
    return scripted.progress ? 0 : 3;
}

QString TestJourneys::checkOneOf(const QList<QList<RefEntry>>& candidates) {
    const QList<RefEntry> before = m_ref.entries;
    QString failure;
    for (const QList<RefEntry>& candidate : candidates) {
        m_ref.entries = candidate;
        failure = check();
        if (failure.isEmpty())
            return {};
    }
    m_ref.entries = before;
    return QStringLiteral("neither the diary before nor the one after: ") + failure;
}

namespace {
int stickerCount(const QList<RefEntry>& entries) {
    int n = 0;
    for (const RefEntry& e : entries)
        n += int(e.stickers.size());
    return n;
}
} // namespace

QString TestJourneys::killChild(const Step& step) {
    const bool restoring = step.kind == Kind::killDuringRestore;
    const bool editing = step.kind == Kind::killDuringEdit;
    const bool deleting = step.kind == Kind::killDuringDelete;
    if (restoring && (m_ref.signedOut || m_ref.backups.isEmpty()))
        return {};
    if ((editing || deleting) && m_ref.entries.isEmpty())
        return {};
    const int edited = editing || deleting ? int(step.a % quint32(m_ref.entries.size())) : -1;
    if (editing && m_ref.entries[edited].stickers.size() >= NoteScreenCubit::stickerLimit)
        return {};
    // The rows the child's work writes, each a point it can be killed at.
    QList<QPair<QString, int>> rows;
    const int backup = restoring ? int(step.c % quint32(m_ref.backups.size())) : 0; // from the newest
    const QList<RefEntry> restored = restoring ? m_ref.backups[m_ref.backups.size() - 1 - backup] : QList<RefEntry>{};
    if (restoring) {
        // The old diary is cleared, then the backup's rows go in.
        if (!m_ref.entries.isEmpty())
            rows << qMakePair(QStringLiteral("delete:notes"), int(m_ref.entries.size()));
        if (stickerCount(m_ref.entries))
            rows << qMakePair(QStringLiteral("delete:stickers"), stickerCount(m_ref.entries));
        if (!restored.isEmpty())
            rows << qMakePair(QStringLiteral("notes"), int(restored.size()));
        if (stickerCount(restored))
            rows << qMakePair(QStringLiteral("stickers"), stickerCount(restored));
    } else if (editing || deleting) {
        const int stickers = int(m_ref.entries[edited].stickers.size());
        rows << qMakePair(editing ? QStringLiteral("update:notes") : QStringLiteral("delete:notes"), 1);
        if (stickers)
            rows << qMakePair(QStringLiteral("delete:stickers"), stickers);
        if (editing)
            rows << qMakePair(QStringLiteral("stickers"), stickers + 1);
    } else {
        rows << qMakePair(QStringLiteral("notes"), 1) << qMakePair(QStringLiteral("stickers"), 1);
    }
    const KillPoint at = pickKillPoint(step.b, step.a, rows);
    const QString token = edited >= 0 ? m_ref.entries[edited].token
                          : restoring ? QString::number(backup)
                                      : QStringLiteral("e%1").arg(++m_ref.counter);
    const QString mode = restoring ? QStringLiteral("restore")
                         : editing ? QStringLiteral("edit")
                         : deleting ? QStringLiteral("delete")
                                   : QStringLiteral("save");
    // The parent lets go of the engine and commits its settings as the app would be stopped.
    runTask(backupModel().stopAllOperations());
    settle(60);
    platform::KeyValueStore::shared()->flushNow();
    {
        QFile::remove(keyringFile());
        QSettings keyring(keyringFile(), QSettings::IniFormat);
        for (auto it = m_keyring->values().cbegin(); it != m_keyring->values().cend(); ++it)
            keyring.setValue(it.key(), it.value());
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--journey-child"), mode, token, at.table, QString::number(at.row)});
    if (!child.waitForStarted())
        return QStringLiteral("the child did not start");
    QByteArray said;
    if (at.table.isEmpty()) {
        if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("the child did not finish its work (exit %1)").arg(child.exitCode());
        said = child.readAllStandardOutput();
    } else if (!killed_child::killWhenStopped(child, 30000, &said)) {
        // A kill step that kills nothing tests nothing.
        child.waitForFinished(30000);
        return QStringLiteral("the child was not killed at %1: it ended with %2 %3")
            .arg(at.name(), child.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit") : QStringLiteral("a crash"))
            .arg(child.exitCode());
    }
    newRoot();
    m_ref.signedOut = false;
    QList<RefEntry> after = restoring ? restored : m_ref.entries;
    if (deleting) {
        after.removeAt(edited);
    } else if (!restoring) {
        RefEntry made;
        if (editing) {
            made = after.takeAt(edited);
            made.text += QStringLiteral(" k");
        } else {
            made.token = made.text = token;
            made.date = QDate::currentDate();
        }
        // The id the child's editor gave the sticker when it was placed.
        const int i = int(said.indexOf("STICKER "));
        if (i < 0)
            return QStringLiteral("the child placed no sticker");
        const QList<QByteArray> placed = said.mid(i + 8, said.indexOf('\n', i) - i - 8).trimmed().split(' ');
        made.stickers << RefSticker{placed.value(0).toLongLong(), nameOf(StickerType::banana), 0.5,
                                    QPointF(placed.value(1).toDouble(), placed.value(2).toDouble())};
        after << made;
    }
    const QString failure = checkOneOf({m_ref.entries, after});
    return failure.isEmpty() ? failure : QStringLiteral("killed at %1: %2").arg(at.name(), failure);
}

QString TestJourneys::perform(const Step& step) {
    switch (step.kind) {
    case Kind::newEntry: {
        auto cubit = openCubit(std::nullopt);
        RefEntry ref;
        ref.token = QStringLiteral("e%1").arg(++m_ref.counter);
        ref.text = ref.token;
        ref.date = QDate::currentDate(); // a new entry is of today
        cubit->richText()->insertText(0, ref.token);
        if (step.b % 2) {
            ref.mood = int(step.b % 5) + 1;
            cubit->setSelectedMood(ref.mood);
        }
        settle();
        m_ref.entries << ref;
        return leave(*cubit, step.c, true, &m_ref.entries.last());
    }
    case Kind::deleteEntry: {
        if (m_ref.entries.isEmpty())
            return {};
        const int i = int(step.a % quint32(m_ref.entries.size()));
        const auto stored = storedEntry(m_ref.entries[i].token);
        if (!stored)
            return QStringLiteral("entry %1 is not in the feed").arg(m_ref.entries[i].token);
        auto cubit = openCubit(stored);
        runTask(cubit->deleteNoteFromDatabase(*stored));
        settle();
        cubit->dispose();
        m_ref.entries.removeAt(i);
        return {};
    }
    case Kind::search: {
        if (m_ref.entries.isEmpty())
            return {};
        // Its first word as typed, in capitals, or a word of the text beyond ASCII when it has one.
        const RefEntry& sought = m_ref.entries[int(step.a % quint32(m_ref.entries.size()))];
        QString query = sought.token;
        if (step.b % 3 == 1) {
            query = query.toUpper();
        } else if (step.b % 3 == 2) {
            for (const QString& word : sought.text.split(u' ', Qt::SkipEmptyParts))
                if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() > 127; }))
                    query = word;
        }
        QStringList expected, found;
        for (const RefEntry& e : m_ref.entries)
            if (e.title.contains(query, Qt::CaseInsensitive) || e.text.contains(query, Qt::CaseInsensitive))
                expected << e.token;
        // The search screen's list, as the user types the query.
        NoteDayPreviewSearchListModel results(NotesModel::instance());
        results.setQuery(query);
        for (const Note& n : results.results())
            found << n.text().section(u' ', 0, 0);
        QStringList sortedFound = found;
        expected.sort();
        sortedFound.sort();
        if (expected != sortedFound)
            return QStringLiteral("search \"%1\" found %2, expected %3")
                .arg(query, sortedFound.join(u','), expected.join(u','));
        if (step.c % 2 == 0 || results.results().isEmpty())
            return {};
        // Then one of the results is opened and edited from there.
        const Note picked = results.results()[int(step.c / 2 % quint32(results.results().size()))];
        RefEntry* ref = m_ref.byToken(picked.text().section(u' ', 0, 0));
        if (!ref)
            return QStringLiteral("the search found an entry the diary does not have");
        auto cubit = openCubit(picked);
        cubit->switchToEditMode();
        const QString word = QStringLiteral(" found%1").arg(++m_ref.counter);
        cubit->richText()->insertText(cubit->richText()->document()->characterCount() - 1, word);
        ref->text += word;
        settle();
        return leave(*cubit, quint32(Leave::done), false, ref);
    }
    case Kind::setPin: {
        // A new PIN, a changed one, or the PIN removed.
        if (m_ref.pin && step.b % 3 == 2) {
            runTask(models().get<SecureAccessModel>()->setPin(QString()));
            m_ref.pin.reset();
            return {};
        }
        QString pin = QStringLiteral("%1").arg(1000 + step.a % 9000);
        if (m_ref.pin == pin)
            pin = QStringLiteral("%1").arg(1000 + (step.a + 1) % 9000);
        runTask(models().get<SecureAccessModel>()->setPin(pin));
        m_ref.pin = pin;
        return {};
    }
    case Kind::backUp:
        return backUp();
    case Kind::restore:
        return restore(step);
    case Kind::deleteDataFromPhone:
        runTask(resetAppData(models()));
        settle(100);
        m_ref.entries.clear();
        m_ref.pin.reset();
        m_ref.signedOut = true;
        return {};
    case Kind::killDuringSave:
    case Kind::killDuringRestore:
    case Kind::killDuringEdit:
    case Kind::killDuringDelete:
        return killChild(step);
    case Kind::fullDiskDone:
        return fullDiskDone(step);
    case Kind::deleteBackupData: {
        if (m_ref.signedOut)
            return {};
        runTask(backupModel().deleteBackupDataAndSignOut());
        settle();
        if (backupModel().processState() != backup::BackupProcessState::success)
            return QStringLiteral("deleting the backup failed (state %1)").arg(int(backupModel().processState()));
        // Nothing of the app's is left in the container; the user's own file stays.
        QStringList left;
        QDirIterator files(containerRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            if (const QString file = files.next(); file != userFile())
                left << QDir(containerRoot()).relativeFilePath(file);
        if (!left.isEmpty())
            return QStringLiteral("\"Delete backup data\" left %1").arg(left.join(u','));
        m_ref.backups.clear();
        m_ref.signedOut = true; // until the next start signs in again
        return {};
    }
    case Kind::removePhotoFile: {
        // The user removes a photo file from the data folder with a file manager.
        QStringList files = QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files, QDir::Name);
        if (files.isEmpty())
            return {};
        const QString file = files[int(step.a % quint32(files.size()))];
        const QString content = fileHash(ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + file);
        if (!QFile::remove(ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + file))
            return QStringLiteral("could not remove %1").arg(file);
        for (RefEntry& e : m_ref.entries)
            for (QString& photo : e.photos)
                if (photo == content)
                    photo = QStringLiteral("missing");
        return {};
    }
    case Kind::restart:
        newRoot();
        // A new start signs the engine in again.
        m_ref.signedOut = false;
        return {};
    default:
        return editEntry(step);
    }
}

QString TestJourneys::check() {
    // The store as a restore reads it: a new provider over the file.
    auto provider = std::make_shared<SQLiteDatabaseProvider>();
    runTask(provider->initializeDatabase());
    const QList<Note> stored = runTask(provider->getNotes());
    const QString images = ImageHelper::getOrCreateImagesDirectoryPath();
    QStringList actual, expected;
    QSet<QString> named;
    for (const Note& n : stored) {
        RefEntry e;
        e.text = n.text();
        e.token = e.text.section(u' ', 0, 0);
        e.title = n.title();
        e.mood = n.mood();
        e.date = n.dateTime().date();
        const RefEntry* ref = m_ref.byToken(e.token);
        if (ref && ref->background)
            e.background = n.background();
        if (ref && ref->listType)
            e.listType = n.listType();
        const NoteTextStyle style = n.noteTextStyle();
        if (ref && ref->fontSize)
            e.fontSize = nameOf(style.fontSizeType);
        if (ref && ref->fontStyle)
            e.fontStyle = nameOf(style.fontStyleType);
        if (ref && ref->textColor)
            e.textColor = nameOf(style.textColorType);
        if (ref && ref->alignment)
            e.alignment = nameOf(style.alignmentType);
        if (ref && ref->time)
            e.time = n.dateTime().time();
        for (const QString& name : n.imageNameList()) {
            named << name;
            e.photos << fileHash(images + u'/' + name);
        }
        if (n.stickers())
            for (const StickerData& s : *n.stickers())
                e.stickers << RefSticker{s.stickerId, nameOf(s.stickerType), s.rotation, s.position};
        actual << e.render();
    }
    for (const RefEntry& e : m_ref.entries)
        expected << e.render();
    actual.sort();
    expected.sort();
    if (actual != expected)
        return QStringLiteral("the store holds\n    %1\n  the reference\n    %2")
            .arg(actual.join(QStringLiteral("\n    ")), expected.join(QStringLiteral("\n    ")));

    // The feed's model shows what the store holds, field by field.
    const auto whole = [](const Note& n) {
        QStringList st;
        if (n.stickers())
            for (const StickerData& s : *n.stickers())
                st << QStringLiteral("%1/%2/%3,%4/%5")
                          .arg(s.stickerId)
                          .arg(nameOf(s.stickerType))
                          .arg(s.position.x(), 0, 'f', 4)
                          .arg(s.position.y(), 0, 'f', 4)
                          .arg(s.rotation, 0, 'f', 4);
        st.sort();
        return QStringList{QString::number(n.id()), QString::number(n.dateTimeKey()),
                           QString::number(n.creationDateTimeKey()), QString::number(n.lastUpdatedDateTimeKey()),
                           QString::number(n.mood()), n.title(), n.content(), n.images(), n.style(), n.background(),
                           n.listType(), st.join(u' ')}
            .join(u'|');
    };
    QStringList inStore, inFeed;
    for (const Note& n : stored)
        inStore << whole(n);
    for (const Note& n : NotesModel::instance().notesExpanded())
        inFeed << whole(n);
    inStore.sort();
    inFeed.sort();
    if (inStore != inFeed)
        return QStringLiteral("the feed shows\n    %1\n  the store holds\n    %2")
            .arg(inFeed.join(QStringLiteral("\n    ")), inStore.join(QStringLiteral("\n    ")));

    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
        const int orphans =
            db.execAndGet("SELECT COUNT(*) FROM stickers WHERE stickerNoteId NOT IN (SELECT id FROM notes)")
                .getInt();
        if (orphans)
            return QStringLiteral("%1 sticker rows belong to no entry").arg(orphans);
        const QString integrity = QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity_check: %1").arg(integrity);
    }

    // Photo files are written once and kept: a photo taken off its entry, or an entry deleted,
    // leaves its file until all data is deleted. JOURNEY_STRICT_PHOTOS=1 reports such files.
    if (qEnvironmentVariableIntValue("JOURNEY_STRICT_PHOTOS")) {
        QStringList strays;
        for (const QString& file : QDir(images).entryList(QDir::Files))
            if (!named.contains(file))
                strays << file;
        if (!strays.isEmpty())
            return QStringLiteral("photo files no entry names: %1").arg(strays.join(u','));
    }

    if (models().get<SecureAccessModel>()->hasPinDefined() != m_ref.pin.has_value())
        return QStringLiteral("a PIN is %1 defined").arg(m_ref.pin ? "not" : "still");
    if (m_ref.pin && models().get<SecureAccessModel>()->pin() != *m_ref.pin)
        return QStringLiteral("the PIN is %1, the user chose %2").arg(models().get<SecureAccessModel>()->pin(), *m_ref.pin);

    QFile user(userFile());
    if (!user.open(QIODevice::ReadOnly) || user.readAll() != userFileText)
        return QStringLiteral("the user's own file in the container changed");
    if (!m_ref.signedOut) {
        runTask(backupModel().updateBackupInfoList());
        if (backupModel().cachedBackupInfoList().size() != size_t(m_ref.backups.size()))
            return QStringLiteral("the container lists %1 backups, the reference %2")
                .arg(backupModel().cachedBackupInfoList().size())
                .arg(m_ref.backups.size());
    }
    if (!m_dependencies->scripted.unexpected.isEmpty())
        return QStringLiteral("unexpected dialogs: %1").arg(m_dependencies->scripted.unexpected.join(u','));
    return {};
}

QString TestJourneys::run(const QList<Step>& steps, int* failedAt) {
    startOver();
    for (int i = 0; i < steps.size(); ++i) {
        QString failure = perform(steps[i]);
        if (failure.isEmpty())
            failure = check();
        if (!failure.isEmpty()) {
            if (failedAt)
                *failedAt = i;
            return failure;
        }
    }
    return {};
}

QList<Step> TestJourneys::shrink(QList<Step> steps) {
    // Drop chunks, then single steps, as long as the journey still fails.
    for (int chunk = std::max<int>(1, int(steps.size()) / 2); chunk >= 1; chunk /= 2) {
        for (int start = 0; start + chunk <= steps.size();) {
            QList<Step> shorter = steps;
            shorter.remove(start, chunk);
            int failedAt = -1;
            if (!run(shorter, &failedAt).isEmpty()) {
                steps = shorter.mid(0, failedAt + 1);
            } else {
                start += chunk;
            }
        }
    }
    return steps;
}

namespace {

// "kind a b c" per step, steps split by ";": a shrunk journey written down.
QList<Step> stepsFrom(const QString& text) {
    QList<Step> steps;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        int k = 0;
        while (k < int(Kind::count) && QLatin1String(kindName(Kind(k))) != words.value(0))
            ++k;
        Q_ASSERT(k < int(Kind::count));
        steps << Step{Kind(k), words.value(1).toUInt(), words.value(2).toUInt(), words.value(3).toUInt()};
    }
    return steps;
}

QList<quint32> seedsFrom(const QString& text) {
    QList<quint32> seeds;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        if (part.contains(u'-')) {
            for (quint32 s = part.section(u'-', 0, 0).toUInt(); s <= part.section(u'-', 1, 1).toUInt(); ++s)
                seeds << s;
        } else {
            seeds << part.toUInt();
        }
    }
    return seeds;
}

} // namespace

void TestJourneys::journeys() {
    // The fixed seeds `make test` walks pass on this tree; others are for the long run.
    const QString seedText = qEnvironmentVariable("JOURNEY_SEEDS", QStringLiteral("1-6"));
    const int stepCount = qEnvironmentVariableIntValue("JOURNEY_STEPS") > 0
                              ? qEnvironmentVariableIntValue("JOURNEY_STEPS")
                              : 25;
    const int minutes = qEnvironmentVariableIntValue("JOURNEY_MINUTES");
    QList<quint32> seeds = seedsFrom(seedText);
    QElapsedTimer timer;
    timer.start();
    int journeys = 0, steps = 0;
    QStringList failures;
    for (int i = 0;; ++i) {
        quint32 seed;
        if (i < seeds.size())
            seed = seeds[i];
        else if (minutes > 0 && timer.elapsed() < qint64(minutes) * 60'000)
            seed = seeds.isEmpty() ? quint32(i) : seeds.last() + quint32(i - seeds.size() + 1);
        else
            break;
        const QList<Step> journey = generate(seed, stepCount);
        int failedAt = -1;
        const QString failure = run(journey, &failedAt);
        ++journeys;
        steps += failedAt >= 0 ? failedAt + 1 : int(journey.size());
        if (failure.isEmpty())
            continue;
        const QList<Step> shortest = shrink(journey.mid(0, failedAt + 1));
        const QString shortFailure = run(shortest);
        QStringList lines, rows;
        for (const Step& s : shortest) {
            lines << QStringLiteral("  ") + describe(s);
            rows << rowOf(s);
        }
        failures << QStringLiteral(
                        "seed %1 fails at step %2: %3\nshortest sequence (%4 steps), failing with: %5\n%6\n  as a row: %7")
                        .arg(seed)
                        .arg(failedAt + 1)
                        .arg(failure)
                        .arg(shortest.size())
                        .arg(shortFailure, lines.join(u'\n'), rows.join(QStringLiteral("; ")));
        qWarning().noquote() << failures.last();
    }
    qInfo().noquote() << QStringLiteral("%1 journeys, %2 steps in %3 s")
                             .arg(journeys)
                             .arg(steps)
                             .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n\n"))));
}

// Journeys the random run once shrunk to, kept as cases of their own.
void TestJourneys::shrunkJourneys_data() {
    QTest::addColumn<QString>("steps");
    // The editor's sticker order is not the order they were placed in: the rotation of the one
    // turned must land on that one.
    QTest::newRow("two stickers placed, each turned")
        << "newEntry 0 0 1; addSticker 0 0 2; addSticker 0 1 2; moveSticker 0 0 2; moveSticker 0 1 1";
    QTest::newRow("a restore cancelled under its progress dialog leaves the diary")
        << "backUp; newEntry 0 0 1; restore 0 2 0";
    QTest::newRow("a different photo under a name a backup already holds")
        << "newEntry 0 0 1; addPhoto 0 0 1; backUp; deleteDataFromPhone; restart; newEntry 0 0 1; addPhoto 0 "
           "0 1; "
           "backUp; deleteDataFromPhone; restart; restore 0 3 0";
    QTest::newRow("killed saving a new entry with a sticker")
        << "newEntry 0 0 1; killDuringSave 0 1 0; addSticker 0 0 1";
    QTest::newRow("killed saving an edited entry with a new sticker")
        << "newEntry 0 0 1; addSticker 0 0 1; killDuringEdit 0 1 0; moveSticker 0 0 1";
    QTest::newRow("killed restoring a backup with photos and stickers")
        << "newEntry 0 0 1; addPhoto 0 0 1; addSticker 0 0 1; backUp; newEntry 0 0 0; killDuringRestore 1 0 0";
    // Killed at every row an edit's save writes: the entry's row, an old sticker's row going, each
    // new sticker row.
    QTest::newRow("killed saving an edit at the entry's row")
        << "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 0 0 0";
    QTest::newRow("killed saving an edit at an old sticker's row")
        << "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 1 1 0";
    QTest::newRow("killed saving an edit at the first sticker row")
        << "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 0 2 0";
    QTest::newRow("killed saving an edit at the last sticker row")
        << "newEntry 0 0 1; addSticker 0 0 1; addSticker 0 1 1; killDuringEdit 2 2 0";
    QTest::newRow("killed deleting an entry with stickers")
        << "newEntry 0 0 1; addSticker 0 0 1; newEntry 0 0 1; killDuringDelete 0 0 0; killDuringDelete 0 1 0";
    QTest::newRow("killed clearing the old diary for a restore")
        << "newEntry 0 0 1; addSticker 0 0 1; backUp; newEntry 0 0 1; addSticker 1 0 1; killDuringRestore 0 0 0; "
           "killDuringRestore 0 1 0";
    // A save that fails for a full disk keeps the entry open with what was typed; Done once
    // space is back saves it.
    QTest::newRow("Done on a full disk, then again with space: a new entry") << "fullDiskDone 0 1 0";
    QTest::newRow("Done on a full disk, then again with space: an edit") << "newEntry 0 0 1; fullDiskDone 0 0 0";
    // The long entry deleted leaves free pages in the file: the full disk takes them too.
    QTest::newRow("Done on a full disk after a long entry was deleted")
        << "fullDiskDone 336683827 504996257 1274590235; editText 1984966209 241958497 2468980383; "
           "deleteEntry 1132397714 2752398310 1533209815; fullDiskDone 2026347493 1509574062 4241626728";
    // Searches in other case and beyond ASCII, then an entry opened from the results and edited.
    QTest::newRow("searched in capitals and beyond ASCII, a result edited")
        << "newEntry 0 0 1; editText 0 0 0; newEntry 0 0 1; editText 1 2 2; search 0 1 1; search 1 2 3; search 1 0 0";
}

void TestJourneys::shrunkJourneys() {
    QFETCH(QString, steps);
    const QString failure = run(stepsFrom(steps));
    if (!failure.isEmpty())
        qInfo().noquote() << failure;
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// An entry whose stored text is not plain ASCII, or not what this app writes (a byte order
// mark, a byte that is no UTF-8), keeps the text it showed at first through a second save,
// restarts, a backup, "Delete data from phone" and the restore.
void TestJourneys::storedTextLastsTheAfternoon_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("non-ASCII") << QByteArray("[{\"insert\":\"") << QByteArray(" Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80 \xe6\x97\xa5\\n\"}]");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[{\"insert\":\"") << QByteArray(" x\\n\"}]");
    QTest::newRow("undecodable byte") << QByteArray("[{\"insert\":\"") << QByteArray(" a\xff" "b\\n\"}]");
    QTest::newRow("lead byte split by a key") << QByteArray("[{\"insert\":\"") << QByteArray(" a\xc3\"},{\"insert\":\"\xa4\\n\"}]");
}

void TestJourneys::storedTextLastsTheAfternoon() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    startOver();
    QCOMPARE(perform(Step{Kind::newEntry, 0, 0, 0}), QString());
    RefEntry& ref = m_ref.entries.first();
    const QByteArray bytes = before + ref.token.toLatin1() + after;
    {
        SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE notes SET content = CAST(x'" + bytes.toHex().toStdString() + "' AS TEXT)");
    }
    QCOMPARE(perform(Step{Kind::restart}), QString());
    const auto shown = storedEntry(ref.token);
    QVERIFY(shown);
    // What the content decodes to, read the way any entry reads its content.
    const Note decoded(NoteFields{.id = 1, .dateTimeKey = 1, .creationDateTimeKey = 1, .content = QString::fromUtf8(bytes)});
    QCOMPARE(shown->text(), decoded.text());
    ref.text = decoded.text();

    const QList<Step> afternoon =
        stepsFrom("editMood 0 2 0; restart; editText 0 0 0; restart; backUp; deleteDataFromPhone; restart; "
                  "restore 0 3 0; restart; editTitle 0 0 0; backUp; restart; restore 0 3 0");
    for (const Step& step : afternoon) {
        QString failure = perform(step);
        if (failure.isEmpty())
            failure = check();
        QVERIFY2(failure.isEmpty(), qPrintable(describe(step) + QStringLiteral(": ") + failure));
    }
}

void TestJourneys::unreadEarlierDaysNeverReplaceTheLastBackup() {
    // The start shows the latest days and the read of the earlier ones fails (a bad disk): a
    // backup made then must fail rather than put the latest days in the container as the diary.
    startOver();
    QString steps =
        QStringLiteral("newEntry 0 0 1; newEntry 0 0 1; newEntry 0 0 1; newEntry 0 0 1; newEntry 0 0 1; "
                       "newEntry 0 0 1; ");
    for (int i = 0; i < 6; ++i)
        steps += QStringLiteral("editDate %1 %2 1; ").arg(i).arg(i * 10);
    steps += QStringLiteral("restart; backUp");
    QCOMPARE(run(stepsFrom(steps)), QString());
    QCOMPARE(check(), QString());

    SQLiteDatabaseProvider::firstScreenEntries = 1;
    SQLiteDatabaseProvider::beforeReadingRest = [] { throw platform::Exception("disk I/O error"); };
    m_stagedStart = true;
    const auto back = qScopeGuard([this] {
        SQLiteDatabaseProvider::firstScreenEntries = 40;
        SQLiteDatabaseProvider::beforeReadingRest = nullptr;
        m_stagedStart = false;
    });
    QCOMPARE(perform(Step{Kind::restart}), QString());
    NotesModel& notes = NotesModel::instance();
    QVERIFY(!notes.isComplete());
    notes.startReadingRest();
    QCOMPARE(notes.storage().trackedDatesList().size(), 1); // the read has ended, and failed
    QString failure;
    try {
        runTask(backup::backupData(backupModels(), QStringLiteral("settings")));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QVERIFY2(failure.contains(QStringLiteral("disk I/O error")), qPrintable(failure));
    QCOMPARE(backupModel().processState(), backup::BackupProcessState::errorUnknown);
    QVERIFY(m_dependencies->scripted.progress); // the dialog shows the failure
    QVERIFY(!notes.isComplete());
    runTask(backupModel().updateBackupInfoList());
    QCOMPARE(backupModel().cachedBackupInfoList().size(), std::size_t(1));
    QCOMPARE(backupModel().cachedBackupInfoList().front().noteCount, qint64(6));

    // The next start reads every entry, and the backup still restores all of them.
    SQLiteDatabaseProvider::beforeReadingRest = nullptr;
    m_stagedStart = false;
    for (const Step& step : stepsFrom(QStringLiteral("restart; restore 0 3 0"))) {
        QString failure = perform(step);
        if (failure.isEmpty())
            failure = check();
        QVERIFY2(failure.isEmpty(), qPrintable(describe(step) + QStringLiteral(": ") + failure));
    }
}

int main(int argc, char* argv[]) {
#ifdef QT_WIDGETS_LIB
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    TestJourneys test;
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--journey-child"))
        return test.runChild(args.at(2), args.at(3), args.at(4), args.at(5).toInt());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_journeys.moc"
