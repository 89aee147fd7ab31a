/*
 * Replaces the app's services with doubles that record what the backup engine asks for and answer
 * with values a test sets. FakeDependencies owns them and hands out the same objects each time,
 * except for loggers, which are new but share one list of lines. Cloud storage is a folder
 * container in a temporary directory behind a fault injector, and the clock is fixed. UiWatchdog
 * measures how long the UI thread works between turns of its event loop, and entryMap makes maps
 * that FakeItemBuilder accepts.
 */
#pragma once
#include <ctime>
// Test doubles of the app's side of the backup engine.
#include <backup/dependencies/backup_dependencies.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoroSignal>
#include <QCoroTimer>
#include <cloud/fault_injecting_container.h>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <time/clock.h>

namespace backup::testing {

// An entry as the engine sees it: its backup map.
class FakeItem : public BackupItem {
public:
    explicit FakeItem(nlohmann::ordered_json map)
        : m_map(std::move(map)) {}
    nlohmann::ordered_json toMap() const override { return m_map; }
    QStringList imageNameList() const override {
        // A missing "images" key counts as no pictures, while a value that is not a string makes
        // value() throw.
        const QString images = QString::fromStdString(m_map.value("images", std::string()));
        // Splitting an empty string would give one empty name, so that case is answered apart;
        // "a.jpg,b.jpg" gives two names.
        return images.isEmpty() ? QStringList() : images.split(u',');
    }

private:
    nlohmann::ordered_json m_map;
};

// Requires the keys an entry requires, with their kinds.
class FakeItemBuilder : public BackupItemBuilder {
public:
    BackupItemPtr fromMap(const nlohmann::ordered_json& map) const override {
        ++calls;
        // Whole numbers only: 3 passes, while 3.0 and "3" fail with "TypeError: mood" or whichever
        // key it was. contains() has to come first, because operator[] on a const map has no
        // defined result for a missing key.
        for (const char* key : {"id", "datetimekey", "mood", "creationdatetimekey", "lastupdateddatetimekey"})
            if (!map.contains(key) || !map[key].is_number_integer())
                throw std::runtime_error(std::string("TypeError: ") + key);
        // An empty string passes here, null does not.
        for (const char* key : {"title", "content", "images"})
            if (!map.contains(key) || !map[key].is_string())
                throw std::runtime_error(std::string("TypeError: ") + key);
        (QThread::currentThread() == QCoreApplication::instance()->thread() ? builtOnUiThread : builtElsewhere) = true;
        return std::make_shared<FakeItem>(map);
    }
    bool buildsOnAnyThread() const override { return anyThread; }
    // When on, the engine is told it may build items off the UI thread, which is why the records
    // below are atomic; they are mutable because fromMap is const.
    bool anyThread = false;
    // Where items were made.
    mutable std::atomic<bool> builtOnUiThread = false;
    // Both flags only go from false to true, so after building on the UI thread and on another one
    // both are set.
    mutable std::atomic<bool> builtElsewhere = false;
    // Elements handed over to be built, taken or not.
    mutable std::atomic<int> calls = 0;
};

// Gives the engine the entries in m_items and records those it loads back; loaded entries are not
// merged into m_items.
class FakeItemProvider : public BackupItemProvider {
public:
    BackupItemList items() const override {
        ++reads;
        return m_items;
    }
    QString leftOut() const override { return leftOutText; }
    int dataVersion() const override { return 5; }
    QCoro::Task<void> onCloudItemsLoaded(BackupItemList items, BackupAction action) override {
        // An unset function is skipped. A set one delays the load, and if it throws, nothing is
        // recorded.
        if (beforeApply)
            co_await beforeApply();
        // With keepLoaded off the action is still stored beside an empty list, so the size of
        // `loaded` counts the calls either way.
        loaded.push_back({keepLoaded ? std::move(items) : BackupItemList(), action});
    }
    // Runs before the items are applied (a slow diary).
    std::function<QCoro::Task<void>()> beforeApply;
    // Off: the applied items are let go (only the call is recorded).
    bool keepLoaded = true;
    mutable int reads = 0; // of `items`
    QString leftOutText;   // what `leftOut` gives

    BackupItemList m_items;
    std::vector<std::pair<BackupItemList, BackupAction>> loaded;
};

// Records the events by method name with their values ("processingErrorAppeared:unknown").
class FakeAnalytics : public BackupAnalytics {
public:
    // Exceptions are only counted and leave no entry in `events`.
    void logException(std::exception_ptr, const QString&) override { ++exceptions; }
    void timeToBackupShow() override { events << QStringLiteral("timeToBackupShow"); }
    void timeToBackupCancel() override { events << QStringLiteral("timeToBackupCancel"); }
    void timeToBackupConfirm() override { events << QStringLiteral("timeToBackupConfirm"); }
    void backupProcessingErrorRetry() override { events << QStringLiteral("backupProcessingErrorRetry"); }
    void backupProcessingErrorReport() override { events << QStringLiteral("backupProcessingErrorReport"); }
    void restoreDialogShow() override { events << QStringLiteral("restoreDialogShow"); }
    void backupRestoreDataCancel() override { events << QStringLiteral("backupRestoreDataCancel"); }
    void backupRestoreDataReplace() override { events << QStringLiteral("backupRestoreDataReplace"); }
    void backupRestoreDataRestore() override { events << QStringLiteral("backupRestoreDataRestore"); }
    void backupNowClick() override { events << QStringLiteral("backupNowClick"); }
    void reminderClick() override { events << QStringLiteral("reminderClick"); }
    void restoreClick() override { events << QStringLiteral("restoreClick"); }
    void restoreListItemClick() override { events << QStringLiteral("restoreListItemClick"); }
    void reminderTimeSet() override { events << QStringLiteral("reminderTimeSet"); }
    void reminderPeriodSet() override { events << QStringLiteral("reminderPeriodSet"); }
    void createDialogShow(const QString& v) override { events << QStringLiteral("createDialogShow:") + v; }
    void backupCreateDialogCancel(const QString& v) override { events << QStringLiteral("backupCreateDialogCancel:") + v; }
    void processingErrorAppeared(const QString& v) override { events << QStringLiteral("processingErrorAppeared:") + v; }
    void restoreDialogCancel(const QString& v) override { events << QStringLiteral("restoreDialogCancel:") + v; }
    void successDialogOk(const QString& v) override { events << QStringLiteral("successDialogOk:") + v; }
    void autoBackupClick(bool v) override { events << QStringLiteral("autoBackupClick:") + QString::fromLatin1(v ? "true" : "false"); }
    void reminderChange(bool v) override { events << QStringLiteral("reminderChange:") + QString::fromLatin1(v ? "true" : "false"); }
    // The flag prints as a number here, unlike in reminderChange: true with period 7 gives
    // "reminderClose:1:7".
    void reminderClose(bool e, int p) override { events << QStringLiteral("reminderClose:%1:%2").arg(e).arg(p); }
    int exceptions = 0;
    QStringList events;
};

// Each text is its key.
class FakeStrings : public BackupLocalizationStrings {
public:
// BACKUP_TEXT_KEYS applies this macro to each key in its list, so a key added there gets its
// override here without an edit; #key turns the name into the returned text.
#define FAKE_TEXT(key) QString key() const override { return QStringLiteral(#key); }
    BACKUP_TEXT_KEYS(FAKE_TEXT)
#undef FAKE_TEXT
    QString backupDataDialogDescription() const override { return QStringLiteral("backupDataDialogDescription"); }
    // Differs from the rule above: the text is shorter than the method's name.
    QString autoBackupErrorDialogDescriptionNoSpace() const override { return QStringLiteral("noSpace"); }
    QString ok() const override { return QStringLiteral("ok"); }
    // One form for all counts, so 1 gives "1 days".
    QString daysPlural(int n) const override { return QStringLiteral("%1 days").arg(n); }
    QString entriesAndSize(int n, const QString& size) const override { return QStringLiteral("%1, %2").arg(n).arg(size); }
    QString getBackupReminderDescriptionOnState(int p, const QString& t) const override {
        return QStringLiteral("%1 at %2").arg(p).arg(t);
    }
    QString languageCode() const override { return QStringLiteral("en"); }
};

// Everything is default-constructed, so a test cannot tell one text style from another.
class FakeTheme : public BackupTheme {
public:
    BackupColors colors() const override { return {}; }
    BackupTextStyle getSubtitle1() const override { return {}; }
    BackupTextStyle getH5SemiBold() const override { return {}; }
    BackupTextStyle getBody1() const override { return {}; }
    BackupTextStyle getSubtitle2SemiBold() const override { return {}; }
};

// Keeps the messages in the order shown and drops their style.
class FakeToast : public BackupToast {
public:
    void showFailToast(const QString& message, const BackupTextStyle&) override { toasts << message; }
    QStringList toasts;
};

// Records the dialogs; each closes with `answer`, at once or (holdOpen) when release() is called.
class FakeWidgets : public BackupWidgets {
    // Resumes at the timer's next timeout. QCoro's signal awaiter would take QTimer::timeout's
    // private tag as an argument, which Qt passes as a null pointer.
    struct NextTimeout {
        // Borrowed: if the timer is destroyed during the wait, the connection goes with it and the
        // coroutine is not resumed.
        QTimer* timer;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) const {
            // Single shot because the timer may fire again, and a handle must be resumed only once
            // for each suspension.
            QObject::connect(
                timer, &QTimer::timeout, timer, [waiting] { waiting.resume(); }, Qt::SingleShotConnection);
        }
        void await_resume() const noexcept {}
    };

public:
    QCoro::Task<std::optional<QVariant>> showDialog(QUrl dialog, QVariantMap properties, bool) override {
        // Recorded before the wait, so a test can look at a dialog that is still open.
        shown.emplace_back(dialog, properties);
        if (holdOpen)
            co_await NextTimeout{&releaser};
        // A copy: the task would move out of the member itself, leaving the next dialog without it.
        std::optional<QVariant> result = answer;
        co_return result;
    }
    // A zero interval fires on a later turn of the event loop, so dialogs close after release()
    // has returned, not inside it. The timer keeps running, so a dialog held open afterwards
    // closes on a coming turn too.
    void release() { releaser.start(0); }
    // While a dialog is held, `answer` can still be set: it is read only after the release.
    bool holdOpen = false;
    QTimer releaser;
    // Only counted: the value is dropped and a dialog held open stays open until release().
    void closeTopDialog(QVariant) override { ++closed; }
    QUrl buttonComponent() const override { return {}; }
    QString toHoursAndMinutes(const QTime& time) const override { return time.toString(QStringLiteral("HH:mm")); }
    QString toDateAndTime(const QDateTime& dateTime) const override {
        return dateTime.toString(QStringLiteral("d MMM, yyyy, HH:mm"));
    }
    void pushNamed(const QString& route) override { routes << route; }
    void pushReplacementNamed(const QString& route) override { routes << QStringLiteral("replace ") + route; }
    bool canPop() const override { return poppable; }
    void pop() override { routes << QStringLiteral("pop"); }
    // Pushes, replacements and pops share one list in call order, for example "/main", "replace
    // /main", "pop".
    QStringList routes;
    // What canPop() answers; pop() does not change it.
    bool poppable = true;
    std::vector<std::pair<QUrl, QVariantMap>> shown;
    // Unset by default, so a dialog closes without a value until a test gives one.
    std::optional<QVariant> answer;
    int closed = 0;
};

class FakeInternet : public InternetConnection {
public:
    QCoro::Task<bool> isConnected() override {
        if (answersLater) // as the real check does: the caller is suspended until it answers
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Read after the pause, so a change made while the check is pending still counts.
        co_return connected;
    }
    bool connected = true;
    bool answersLater = false;
};

// Photos in one folder; no path for a name the app cannot use (one with a backslash).
class FakeMediaHelper : public MediaHelper {
public:
    QString getFileFromImage(const QString& name) const override {
        // Only the last part of the path matters: "photos/a.jpg" and "a.jpg" lead to the same
        // file. Whether that file exists is not checked.
        const QString base = name.section(u'/', -1);
        return base.contains(u'\\') ? QString() : QDir(folder).filePath(base);
    }
    // Returns the path it was given; no thumbnail is made.
    QCoro::Task<std::optional<QString>> onMediaFileReceived(QString path) override {
        thumbnails << path;
        co_return path;
    }
    QString folder;
    QStringList thumbnails;
};

// Counts the calls and keeps the latest schedule, without setting any real reminder.
class FakeNotifications : public BackupNotifications {
public:
    struct Schedule {
        int hours, minutes, period;
        std::optional<QDateTime> start;
    };
    void scheduleReminder(int hours, int minutes, int period, std::optional<QDateTime> start) override {
        ++scheduled;
        last = Schedule{hours, minutes, period, std::move(start)};
    }
    std::optional<Schedule> last;
    QCoro::Task<void> cancel() override {
        // `last` stays as it was, so a cancelled reminder shows only in this counter.
        ++cancelled;
        // Makes the function a coroutine; without it there would be no Task to return.
        co_return;
    }
    int scheduled = 0;
    int cancelled = 0;
};

// Every logger made writes into one shared list of lines.
class RecordingLogger : public BackupOperationLogger {
public:
    RecordingLogger(QString tag, std::shared_ptr<QStringList> lines)
        : BackupOperationLogger(std::move(tag))
        , m_lines(std::move(lines)) {}
    // The tag is not part of the line, so lines from different loggers differ only by their text.
    void info(const QString& line) override { m_lines->append(line); }
    // One line for each error: "list" with the text "offline" gives "ERROR list | offline", and
    // the prefix sets it apart from info lines.
    void error(const QString& line, const QString& errorText) override {
        m_lines->append(QStringLiteral("ERROR ") + line + QStringLiteral(" | ") + errorText);
    }

private:
    // Shared, so the lines remain readable after the logger that wrote them is gone.
    std::shared_ptr<QStringList> m_lines;
};

// Hands out references to its own members, so it must outlive all code that still uses them.
class FakeDependencies : public BackupDependencies {
public:
    QString mainRouteName() const override { return QStringLiteral("/main"); }
    BackupAnalytics& analytics() override { return analyticsDouble; }
    InternetConnection& internetConnection() override { return internet; }
    MediaHelper& mediaHelper() override { return media; }
    BackupItemBuilder& itemBuilder() override { return builder; }
    BackupItemProvider& itemProvider() override { return provider; }
    BackupLocalizationStrings& strings() override { return stringsDouble; }
    BackupTheme& theme() override { return themeDouble; }
    BackupToast& toast() override { return toastDouble; }
    BackupWidgets& widgets() override { return widgetsDouble; }
    BackupNotifications& notifications() override { return notificationsDouble; }
    std::unique_ptr<BackupOperationLogger> createLogger(const QString& tag) override {
        return std::make_unique<RecordingLogger>(tag, logLines);
    }
    std::shared_ptr<platform::Clock> clock() override { return fixedClock; }
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override { return container; }
    // Another folder as the container (before `setDependencies`).
    void useContainerRoot(const QString& root) {
        // A new injector over a new folder: faults set on the old one do not carry over, and code
        // that already holds the old container keeps using it.
        container = std::make_shared<platform::cloud::FaultInjectingContainer>(
            std::make_shared<platform::cloud::FolderContainer>(root));
    }

    FakeAnalytics analyticsDouble;
    FakeInternet internet;
    FakeMediaHelper media;
    FakeItemBuilder builder;
    FakeItemProvider provider;
    FakeStrings stringsDouble;
    FakeTheme themeDouble;
    FakeToast toastDouble;
    FakeWidgets widgetsDouble;
    FakeNotifications notificationsDouble;
    std::shared_ptr<QStringList> logLines = std::make_shared<QStringList>();
    // A folder container of its own, behind a fault injector.
    QTemporaryDir containerDir;
    // Must stay declared after containerDir: members are initialised in order and this one needs
    // the path. In destruction the container is let go before the directory is removed.
    std::shared_ptr<platform::cloud::FaultInjectingContainer> container =
        std::make_shared<platform::cloud::FaultInjectingContainer>(
            std::make_shared<platform::cloud::FolderContainer>(containerDir.path()));
    // Time stands still, so values derived from it are the same in each run.
    std::shared_ptr<platform::FixedClock> fixedClock =
        std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::LocalTime));
};

// The longest time this thread's event loop went without turning while the watchdog lived.
// The longest the UI thread worked without coming back to its event loop while the watchdog
// lived, in its own CPU time: a busy machine that keeps the thread waiting does not count.
class UiWatchdog {
public:
    UiWatchdog() {
        // Sets the baseline before the first lap; starting from 0 would count all CPU time the
        // thread had used so far as one long lap.
        m_last = threadCpuMs();
        // The timer is a member, so the connection ends with the watchdog and the captured `this`
        // stays valid for each tick.
        QObject::connect(&m_tick, &QTimer::timeout, [this] { lap(); });
        // A tick arrives only when the thread is back in its event loop. The watchdog must be
        // created on the thread it measures, since both the timer and the CPU clock follow the
        // calling thread.
        m_tick.start(10);
    }
    qint64 longestMs() {
        // Closes the lap still open, so work done since the last tick counts even if the loop has
        // not turned yet. Call it on the measured thread, or another thread's CPU clock would be
        // read.
        lap();
        return m_longest;
    }

private:
    static qint64 threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        // Whole milliseconds, the rest cut off: 2 s and 345678901 ns give 2345.
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
    void lap() {
        const qint64 now = threadCpuMs();
        // Laps at 100, 103 and 180 ms measure 3 and then 77; the maximum stays 77 until a longer
        // one comes.
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A full entry map with every key, in the order an entry writes them.
inline nlohmann::ordered_json entryMap(qint64 id, const std::string& images = {}, int stickers = 0) {
    // ordered_json keeps keys in order of insertion, so moving an assignment below changes the
    // written text.
    nlohmann::ordered_json m;
    m["id"] = id;
    // Times come from the id, so entries differ yet repeat between runs: id 7 gives 1765700007
    // here, and 1765700000007 and 1765700000507 in the two later keys.
    m["datetimekey"] = 1765700000 + id;
    // Stays within 0 to 5 for ids from 0 up: id 7 gives 1.
    m["mood"] = int(id % 6);
    m["title"] = "Entry " + std::to_string(id);
    // In the raw string \n remains two characters, a JSON escape, so the content is itself valid
    // JSON text.
    m["content"] = R"([{"insert":"Day )" + std::to_string(id) + R"(\n"}])";
    // Several names are separated by commas, the form FakeItem::imageNameList splits.
    m["images"] = images;
    m["creationdatetimekey"] = 1765700000000 + id;
    m["lastupdateddatetimekey"] = 1765700000500 + id;
    m["style"] = "";
    m["background"] = "paper";
    m["listType"] = "";
    // Made an array explicitly, so an entry without stickers gets [] and not null.
    auto list = nlohmann::ordered_json::array();
    for (int s = 0; s < stickers; ++s) {
        nlohmann::ordered_json sticker;
        sticker["stickerType"] = "emoji";
        // Numbers start at 1 in each entry, so stickers of two entries can share an id and differ
        // by stickerNoteId.
        sticker["stickerId"] = s + 1;
        sticker["stickerNoteId"] = id;
        sticker["stickerPosition"] = R"({"dx":0.5,"dy":12.0})";
        // The first three stickers get 0.0, 1.25 and 2.5; the value is a floating-point number
        // even when it is zero.
        sticker["stickerRotation"] = s == 0 ? 0.0 : 1.25 * s;
        list.push_back(sticker);
    }
    m["noteStickersBackupKey"] = list;
    m["shouldShowPin"] = 0;
    m["shouldUpdateStickerPosition"] = 1;
    return m;
}

} // namespace backup::testing
