// The note screen's state holder on a real SQLite store, with the host recording what it is
// sent: what each kind of entry, edit and way of leaving writes to "notes" and "stickers" and
// which events go out; the style, list and template deltas; the sticker math; the template
// tutorial and suggestion on the manual clock; the toolbar dots across a restart.
#include "app_models.h"
#include "ads/ads_plugin.h"
#include "locator/dependencies.h"
#include "app_start.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "service/analytics_service.h"
#include "service/new_feature_manager.h"
#include "service/preferences_service.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "streak/streak_service.h"
#include "note_screen_cubit.h"
#include "toolbar_icon_cubit.h"
#include "template_tutorial.h"
#include "models/privacy_model.h"
#include "util/image_helper.h"
#include "themes/theme_notifier.h"
#include <storage/key_value_store.h>

#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>
#include <QSignalSpy>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <time/clock.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {

// The channel names are converted once, so the scripting in initTestCase and the filter in hostLog
// compare the same strings.
const QString loggingChannel = QString::fromLatin1(AnalyticsService::channelName);
const QString adsChannel = QString::fromLatin1(AdsPlugin::channelName);
const QString nativeChannel = QString::fromLatin1(NativeInteraction::channelName);

// Gives a recorded value the spelling used in the expected strings: true becomes "true", 1000
// becomes "1000". What is not a boolean, a number or a string comes out empty, so such a parameter
// shows as "key=".
QString cborText(const QCborValue& v)
{
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isInteger())
        return QString::number(v.toInteger());
    if (v.isDouble())
        return QString::number(v.toDouble());
    return v.toString();
}

// Joins the entries as "key=value" with one space between them, in the map's own order. CBOR maps
// are not sorted by key, so an expected string also pins the order in which the parameters were
// sent.
QString mapText(const QCborMap& map)
{
    QStringList parts;
    for (auto it = map.begin(); it != map.end(); ++it)
        parts << it.key().toString() + u'=' + cborText(it.value());
    return parts.join(u' ');
}

// "NoteSaveClick" with its fourteen values in the order they are sent.
QString saveClick(const QString& from, bool mood, int photos, qint64 averageSize, bool background, int stickers,
                  const QString& range)
{
    // Three of the values are derived from the others: isPhotoAdded from photos > 0, background
    // from its flag, customized from a background or at least one sticker. One photo of 1000 bytes
    // gives isPhotoAdded=true, imageCount=1, imageAverageSize=1000 and customized=false. The font,
    // align, size, color and limit values are fixed at false, so this fits only scenarios that
    // leave the text style alone.
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("NoteSaveClick from=%1 isMoodAdded=%2 isPhotoAdded=%3 imageCount=%4 imageAverageSize=%5 "
                          "customized=%6 font=false align=false size=false color=false background=%7 "
                          "stickers=%8 isPhotoLimitReached=false imageRange=%9")
        .arg(from, b(mood), b(photos > 0), QString::number(photos), QString::number(averageSize),
             b(background || stickers > 0), b(background), QString::number(stickers), range);
}

// Written the way hostLog writes a call on the ads channel: the method, a space, then the
// arguments.
const QString interstitial = QStringLiteral("showInterstitial context=SaveNote");

} // namespace

// Tests the cubit against one store, one fake host and one manual clock that live for the whole
// run. Before each test or data row init() empties the store and forgets the recorded calls, but
// the preferences, the templates model and the clock carry over, so tests that depend on those set
// them first. A test usually stores an entry with storeEntry, opens it with openCubit, acts on the
// cubit, leaves, calls settle(), and then reads the database file and the host's calls instead of
// trusting the cubit's own state.
class TestNoteScreenCubit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void scenario_data();
    void scenario();
    void appStoppedThenDoneUpdatesTheSameRow();
    void deletedAfterDoneStaysDeletedThroughAMerge_data();
    void deletedAfterDoneStaysDeletedThroughAMerge();
    void focusAskedAgainOnlyWhileTheTextHasIt_data();
    void focusAskedAgainOnlyWhileTheTextHasIt();
    void oneSaveIsOneChange_data();
    void oneSaveIsOneChange();
    void titleKeepsItsFirst64Characters_data();
    void titleKeepsItsFirst64Characters();
    void emptinessFollowsThePlainText_data();
    void emptinessFollowsThePlainText();
    void styleListAndTemplateDeltas();
    void stickerMath();
    void stickerPositionsOfAnEarlierLayout();
    void tutorialAndSuggestion();
    void templateTutorialOnItsOwn();
    void toolbarDots_data();
    void toolbarDots();
    // Last: the template it inserts counts as used for the suggestion.
    void templateQuestionsKeepTheirFaceWhenReopened_data();
    void templateQuestionsKeepTheirFaceWhenReopened();

private:
    // Without a note the cubit starts a new entry. With readOnly left at true a test that edits
    // normally calls switchToEditMode() first.
    std::shared_ptr<NoteScreenCubit> openCubit(const std::optional<Note>& note, bool readOnly = true);
    Note storeEntry(const QString& kind);
    QStringList noteRows() const;
    QStringList stickerRows() const;
    QStringList hostLog() const;
    // Lets the queued work of a step run; the timers wait for the manual clock.
    void settle() { platform::testing::drainEvents(); }
    // Looked up on each call; the service exists only once initTestCase has run
    // Dependencies::init.
    std::shared_ptr<PreferencesService> prefs() const
    {
        return platform::ServiceLocator::instance().get<PreferencesService>();
    }

    FakeHost m_host;
    // Holds the database file and is deleted together with the test object. The rows are read from
    // the same path that the host hands to the store.
    QTemporaryDir m_dir{platform::AppPaths::root() + QStringLiteral("/cubit-XXXXXX")};
    // Moves only when a test advances it and is never set back, so a later test starts at whatever
    // time the earlier ones left.
    std::shared_ptr<platform::ManualClock> m_clock;
    QString m_photo;
};

void TestNoteScreenCubit::initTestCase()
{
    // The host is fully scripted before anything is started, because the setup below already asks
    // it for things. The database path it answers with is the file that noteRows and stickerRows
    // open.
    m_host.serve(nativeChannel);
    m_host.script(nativeChannel, "getDatabasePath", FakeHost::Answer::with(m_dir.filePath("diary.db")));
    m_host.serve(loggingChannel);
    // The logging methods get an empty answer, so a task that awaits one of them can finish.
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host.script(loggingChannel, method, FakeHost::Answer::with({}));
    m_host.serve(adsChannel);
    m_host.script(adsChannel, "showInterstitial", FakeHost::Answer::with({}));
    m_host.serve(QString::fromLatin1(NotificationsPlugin::channelName));
    // From here on, channel calls without a messenger of their own go to the fake host. It has to
    // come before Dependencies::init and the store's initialize.
    platform::Messenger::setAppDefault(m_host.appMessenger());

    auto& locator = platform::ServiceLocator::instance();
    // Starts a day after the creation time that storeEntry gives its entries, so stored entries
    // lie in the past.
    m_clock = std::make_shared<platform::ManualClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    locator.registerSingleton<platform::Clock>(m_clock, "Clock");
    // Preferences left on disk by an earlier run would change the tutorial and the toolbar dots,
    // so the file goes before Dependencies::init can read it.
    QFile::remove(platform::AppPaths::applicationSupport() + "/preferences.json");
    AppStart::registerQmlTypes();
    runTask(Dependencies::init());
    appModels();
    // Needs the messenger and the dependencies from above. Everything after this may use
    // NotesModel::instance().
    runTask(NotesModel::instance().initialize(std::make_shared<SQLiteDatabaseProvider>()));
    ImageHelper::initialize();

    // A photo of 1000 bytes in the diary's photo folder.
    m_photo = ImageHelper::getOrCreateImagesDirectoryPath() + QStringLiteral("/p1.jpg");
    // The bytes are no real image; the scenarios need only the file's name and size. The size
    // comes back as imageAverageSize=1000 in the save event.
    QFile file(m_photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
}

void TestNoteScreenCubit::cleanupTestCase()
{
    // The host is a member of this object, so the messenger must let go of it before the object is
    // destroyed.
    platform::Messenger::setAppDefault(nullptr);
}

void TestNoteScreenCubit::init()
{
    // The order matters: the store is emptied, the work this queued is run, and only then are the
    // calls dropped. Clearing the calls earlier could leave events of the clean-up in the next
    // test's log.
    runTask(NotesModel::instance().clearDatabase());
    settle();
    m_host.clearCalls();
}

std::shared_ptr<NoteScreenCubit> TestNoteScreenCubit::openCubit(const std::optional<Note>& note, bool readOnly)
{
    // Follows the screen's start: the data first, then the dependencies, then the size of the
    // content. Sticker positions are fractions of that size, so the 358 and 600 here are the
    // divisors in the sticker tests.
    auto cubit = platform::ServiceLocator::instance().get<NoteScreenCubit>();
    cubit->initNoteScreenStateWithData(note, std::nullopt, std::nullopt, readOnly);
    cubit->onDidChangeDependencies();
    cubit->setNoteContentConstraints(358, 600);
    return cubit;
}

// Writes an entry straight through the model, without the cubit, so it can also store what the
// cubit would refuse, such as a background with nothing else. "text" has a title and a body; other
// kinds have an empty body, plus a photo or a background when they are named so.
Note TestNoteScreenCubit::storeEntry(const QString& kind)
{
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
    NoteDeltaOptions options;
    options.creationDateTime = at;
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    QString title;
    if (kind == QLatin1String("text")) {
        title = QStringLiteral("T");
        delta.push_back({{"insert", "Body\n"}});
    } else {
        // Even an empty document is one line break; a delta always ends with one.
        delta.push_back({{"insert", "\n"}});
    }
    // The entry keeps the bare file name and not the full path, which is why the expected rows
    // read "p1.jpg".
    if (kind == QLatin1String("photo"))
        options.images = QStringLiteral("p1.jpg");
    if (kind == QLatin1String("background"))
        options.background = QStringLiteral("orange");
    // The positions count as current, so opening the entry does not call for a conversion.
    // stickerPositionsOfAnEarlierLayout sets the opposite.
    options.shouldUpdateStickerPosition = false;
    Note note = Note::fromDelta(at, delta, 0, title, options);
    const qint64 id = runTask(NotesModel::instance().addNote(note));
    // The note built here does not know the id the store chose. The copy carries it, and without
    // it the cubit could not find the row it is to update or delete.
    return note.copyWith({.id = id});
}

QStringList TestNoteScreenCubit::noteRows() const
{
    // A second, read-only connection sees what has really reached the file, independent of what
    // the model holds in memory.
    SQLite::Database db(m_dir.filePath("diary.db").toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT title, content, mood, images, background, listType FROM notes ORDER BY id");
    QStringList rows;
    while (q.executeStep()) {
        const QString content = QString::fromStdString(q.getColumn(1).getString());
        // The delta is reduced to its plain text, then six fields are joined with bars: title,
        // text, mood, images, background, list type. The entry from storeEntry("text") reads
        // "T|Body|0|||". After a save by the cubit the background field reads "empty", which tells
        // a rewritten row from an untouched one.
        rows << QStringList{QString::fromStdString(q.getColumn(0).getString()),
                            Note::plainTextOf(content.toStdString()), QString::number(q.getColumn(2).getInt()),
                            QString::fromStdString(q.getColumn(3).getString()),
                            QString::fromStdString(q.getColumn(4).getString()),
                            QString::fromStdString(q.getColumn(5).getString())}
                    .join(u'|');
    }
    return rows;
}

// "type@N rotation": N is the position (from 1) of the owning row in "notes", 0 for none.
QStringList TestNoteScreenCubit::stickerRows() const
{
    SQLite::Database db(m_dir.filePath("diary.db").toStdString(), SQLite::OPEN_READONLY);
    // Counting the rows up to the owner turns an id into a position, so expectations do not depend
    // on which ids the store hands out. With notes 7 and 9, a sticker of note 9 gives 2. For a
    // sticker of a missing note 8 the count alone would give 1; the EXISTS test makes it 0, which
    // exposes the orphan.
    SQLite::Statement q(db, "SELECT s.stickerType, (SELECT COUNT(*) FROM notes n WHERE n.id <= s.stickerNoteId "
                            "AND EXISTS (SELECT 1 FROM notes m WHERE m.id = s.stickerNoteId)), s.stickerRotation "
                            "FROM stickers s ORDER BY s.stickerId");
    QStringList rows;
    while (q.executeStep())
        rows << QStringLiteral("%1@%2 %3")
                    .arg(QString::fromStdString(q.getColumn(0).getString()))
                    .arg(q.getColumn(1).getInt())
                    .arg(q.getColumn(2).getDouble());
    return rows;
}

// Keeps the calls in the order they were made. From the logging channel only "trackEvent" is
// taken, so plain log lines and logged exceptions do not disturb the comparison; the native and
// notification channels are left out too.
QStringList TestNoteScreenCubit::hostLog() const
{
    QStringList log;
    for (const FakeHost::Call& call : m_host.calls()) {
        if (call.channel == loggingChannel && call.method == QLatin1String("trackEvent")) {
            const QCborMap args = call.arguments.toMap();
            const QString params = mapText(args.value(QStringLiteral("params")).toMap());
            // An event without parameters is the bare name, with no trailing space.
            log << (params.isEmpty() ? args.value(QStringLiteral("name")).toString()
                                     : args.value(QStringLiteral("name")).toString() + u' ' + params);
        } else if (call.channel == adsChannel) {
            log << call.method + u' ' + mapText(call.arguments.toMap());
        }
    }
    return log;
}

void TestNoteScreenCubit::scenario_data()
{
    // A row says what is opened, what is done and how the screen is left, then what must be in the
    // two tables and in the host's log afterwards.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("stickers");
    QTest::addColumn<QStringList>("events");

    const QStringList none;
    // The event says nothing about the text, so the same string serves for a new entry with
    // "Hello" and for one left empty.
    const QString save0 = saveClick("new", false, 0, 0, false, 0, "0-0");
    QTest::newRow("new, typed, Done") << "new" << "type" << "done" << QStringList{"|Hello|0||empty|"} << none
                                      << QStringList{save0, interstitial};
    // Leaving with back stores the entry just as Done does, but sends neither the save event nor
    // the ad. The same holds when the app is stopped.
    QTest::newRow("new, typed, back") << "new" << "type" << "back" << QStringList{"|Hello|0||empty|"} << none
                                      << none;
    QTest::newRow("new, typed, app stopped")
        << "new" << "type" << "stopped" << QStringList{"|Hello|0||empty|"} << none << none;
    QTest::newRow("new, nothing, back") << "new" << "none" << "back" << none << none
                                        << QStringList{"NoteEditModeClose isEmpty=false"};
    // Done reports the tap and shows the ad even though the empty entry is not stored.
    QTest::newRow("new, nothing, Done") << "new" << "none" << "done" << none << none
                                        << QStringList{save0, interstitial};
    // A mood alone, a photo alone or a sticker alone is enough for an entry to be stored, as this
    // row and the photo and sticker rows show.
    QTest::newRow("new, mood, Done") << "new" << "mood" << "done" << QStringList{"||4||empty|"} << none
                                     << QStringList{saveClick("new", true, 0, 0, false, 0, "0-0"), interstitial};
    QTest::newRow("new, photo, Done") << "new" << "addPhoto" << "done" << QStringList{"||0|p1.jpg|empty|"} << none
                                      << QStringList{saveClick("new", false, 1, 1000, false, 0, "1-1"), interstitial};
    // Moving and rotating each send their event before the save. The sticker row belongs to the
    // first note and keeps the rotation of 0.5.
    QTest::newRow("new, sticker placed, moved and rotated, Done")
        << "new" << "sticker" << "done" << QStringList{"||0||empty|"} << QStringList{"corgi@1 0.5"}
        << QStringList{"NoteAddStickerMove sticker=corgi", "NoteAddStickerRotate sticker=corgi",
                       saveClick("new", false, 0, 0, false, 1, "0-0"), interstitial};
    // With its only sticker taken away again the entry is empty, so neither a note nor a sticker
    // row may remain.
    QTest::newRow("new, sticker placed and removed, back")
        << "new" << "stickerRemoved" << "back" << none << none
        << QStringList{"NoteAddStickerDelete sticker=corgi"};
    // A background does not count as content for the store: choosing one sends its event, but
    // leaves no row.
    QTest::newRow("new, background only, back")
        << "new" << "background" << "back" << none << none
        << QStringList{"NoteAddBackgroundChoose background=orange type=free"};
    // "template" only holds the place. scenario() replaces it with a row built from the template's
    // own texts, so rewording a template does not break the test.
    QTest::newRow("new, template, Done")
        << "new" << "template" << "done" << QStringList{"template"} << none
        << QStringList{saveClick("new", false, 0, 0, false, 0, "0-0"), interstitial};

    // The typing goes in at position 0, in front of the stored body, hence "HelloBody". The row is
    // updated in place and the event says from=edit.
    QTest::newRow("text, typed, Done") << "text" << "type" << "done" << QStringList{"T|HelloBody|0||empty|"}
                                       << none << QStringList{saveClick("edit", false, 0, 0, false, 0, "0-0"),
                                                              interstitial};
    // Emptying a stored text entry deletes its row, whichever way the screen is left: back, Done
    // or the app being stopped. The three rows differ only in the events.
    QTest::newRow("text, cleared, back") << "text" << "clear" << "back" << none << none
                                         << QStringList{"NoteEditModeClose isEmpty=false"};
    QTest::newRow("text, cleared, Done") << "text" << "clear" << "done" << none << none
                                         << QStringList{saveClick("edit", false, 0, 0, false, 0, "0-0"),
                                                        interstitial};
    QTest::newRow("text, cleared, app stopped") << "text" << "clear" << "stopped" << none << none << none;
    QTest::newRow("text, mood, back") << "text" << "mood" << "back" << QStringList{"T|Body|4||empty|"} << none
                                      << none;
    // The background field is still blank where a save would have written "empty", so this proves
    // that reading alone does not rewrite the row.
    QTest::newRow("text, read only, back") << "text" << "read" << "back" << QStringList{"T|Body|0|||"} << none
                                           << none;
    QTest::newRow("text, sticker, app stopped")
        << "text" << "sticker" << "stopped" << QStringList{"T|Body|0||empty|"} << QStringList{"corgi@1 0.5"}
        << QStringList{"NoteAddStickerMove sticker=corgi", "NoteAddStickerRotate sticker=corgi"};
    QTest::newRow("text, deleted") << "text" << "read" << "delete" << none << none << none;

    // Here the field does read "empty": in edit mode the entry is written again on the way out,
    // although only the caret moved.
    QTest::newRow("photo, caret moved, back") << "photo" << "caret" << "back" << QStringList{"||0|p1.jpg|empty|"}
                                              << none << none;
    QTest::newRow("photo, photo deleted, back") << "photo" << "deletePhoto" << "back" << none << none << none;
    // The same file is added a second time, so the count is 2 while the average stays at (1000 +
    // 1000) / 2 = 1000.
    QTest::newRow("photo, photo added, Done")
        << "photo" << "addPhoto" << "done" << QStringList{"||0|p1.jpg,p1.jpg|empty|"} << none
        << QStringList{saveClick("edit", false, 2, 1000, false, 0, "2-3"), interstitial};

    // The entry was stored past the cubit, and reading it leaves it alone. The next row edits the
    // same entry and loses it, because a background alone is not kept once the cubit saves.
    QTest::newRow("background, read only, back")
        << "background" << "read" << "back" << QStringList{"||0||orange|"} << none << none;
    QTest::newRow("background, edited, Done")
        << "background" << "none" << "done" << none << none
        << QStringList{saveClick("edit", false, 0, 0, true, 0, "0-0"), interstitial};
}

void TestNoteScreenCubit::scenario()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QString, leave);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, stickers);
    QFETCH(QStringList, events);

    std::optional<Note> stored;
    if (kind != QLatin1String("new"))
        stored = storeEntry(kind);
    // Storing the entry may queue work that reaches the host, so it is run first and its calls are
    // dropped. The log then starts with the opening of the screen.
    settle();
    m_host.clearCalls();
    auto cubit = openCubit(stored);
    // "read" stays in the read mode that openCubit starts in; every other action, "none" included,
    // is an edit session.
    if (action != QLatin1String("read"))
        cubit->switchToEditMode();

    RichTextController* text = cubit->richText();
    if (action == QLatin1String("type")) {
        text->insertText(0, QStringLiteral("Hello"));
    } else if (action == QLatin1String("clear")) {
        // The title counts as content too. If it stayed, clearing the body would not empty the
        // entry.
        cubit->setTitle({});
        // The text is removed through the document itself and not through the controller's
        // methods, so the cubit has to notice the change from the document.
        QTextCursor cursor(text->document());
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
    } else if (action == QLatin1String("caret")) {
        text->setSelection(0, 0);
    } else if (action == QLatin1String("mood")) {
        cubit->selectedMood()->setValue(4);
    } else if (action == QLatin1String("addPhoto")) {
        cubit->imagePaths()->append({m_photo});
    } else if (action == QLatin1String("deletePhoto")) {
        cubit->imagePaths()->removeAt(0);
    } else if (action == QLatin1String("background")) {
        cubit->onChangeBackground(NoteBackground::orange);
    } else if (action.startsWith(QLatin1String("sticker"))) {
        // Both sticker actions begin by placing one, which also makes it the active sticker that
        // the following calls work on.
        cubit->onStickerBottomSheetTap(StickerType::corgi);
        if (action == QLatin1String("stickerRemoved")) {
            cubit->onRemoveActiveStickerTap(cubit->state().activeSticker);
        } else {
            cubit->changePosition({200, 300});
            // The angle must not be 0: changeRotation(0) is ignored, as stickerMath checks, and
            // there would be no rotation to find in the row.
            cubit->changeRotation(0.5);
        }
    } else if (action == QLatin1String("template")) {
        cubit->addTemplateToNote(Template::myDay);
        // Only the local copy of the expected column is replaced. The questions are joined by an
        // empty line, and the white space at the end is cut to match the stored plain text.
        notes = QStringList{TemplateString::title(Template::myDay) + u'|' +
                            TemplateString::questions(Template::myDay)
                                .join(QStringLiteral("\n\n"))
                                .remove(QRegularExpression(QStringLiteral("\\s+$"))) +
                            QStringLiteral("|0||empty|")};
    }
    // Work queued by the action has to be done before the screen is left, or the save would race
    // with it.
    settle();

    int navigatedWithResult = 0;
    int navigatedIfAlone = 0;
    const auto withResult = [&] { ++navigatedWithResult; };
    const auto ifAlone = [&] { ++navigatedIfAlone; };
    if (leave == QLatin1String("done")) {
        runTask(cubit->onDoneButtonTap(withResult));
        // A new entry leaves; a stored one stays open in read mode.
        QCOMPARE(navigatedWithResult, stored ? 0 : 1);
        QCOMPARE(cubit->view().readOnly, stored.has_value());
    } else if (leave == QLatin1String("back")) {
        // A new entry with data leaves with the result, also when the store's rule keeps it out.
        const bool newWithData = !stored && cubit->view().hasData;
        // The return value says whether the caller should pop the screen itself. A new entry with
        // data gives false and calls withResult; every other case gives true and calls ifAlone.
        // The test demands exactly one of the two callbacks. hasData is read beforehand, as
        // leaving may change the view.
        const bool popItself = runTask(cubit->onBackPressed(withResult, ifAlone));
        QCOMPARE(popItself, !newWithData);
        QCOMPARE(navigatedWithResult, newWithData ? 1 : 0);
        QCOMPARE(navigatedIfAlone, newWithData ? 0 : 1);
    } else if (leave == QLatin1String("stopped")) {
        runTask(cubit->onApplicationStoppedListener());
    } else if (leave == QLatin1String("delete")) {
        runTask(cubit->deleteNoteFromDatabase(*cubit->state().note));
    }
    settle();

    QCOMPARE(noteRows(), notes);
    QCOMPARE(stickerRows(), stickers);
    // The whole log is compared, so an extra event, a missing one or a changed order fails the
    // row.
    QCOMPARE(hostLog(), events);
    // No sticker row is ever written for an entry that was not stored.
    SQLite::Database db(m_dir.filePath("diary.db").toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM stickers WHERE stickerNoteId = -1").getInt(), 0);
    cubit->dispose();
}

// The screen goes on with the entry as stored: a deletion after Done records its creation key,
// and a backup that still holds the entry does not bring it back.
void TestNoteScreenCubit::deletedAfterDoneStaysDeletedThroughAMerge_data()
{
    QTest::addColumn<bool>("edited");
    // Takes effect only together with "edited"; the sticker is placed inside the edit branch.
    QTest::addColumn<bool>("sticker");
    QTest::newRow("deleted as opened") << false << false;
    QTest::newRow("edited, Done, deleted") << true << false;
    QTest::newRow("sticker placed, Done, deleted") << true << true;
}

void TestNoteScreenCubit::deletedAfterDoneStaysDeletedThroughAMerge()
{
    QFETCH(bool, edited);
    QFETCH(bool, sticker);
    const Note stored = storeEntry(QStringLiteral("text"));
    // Taken from the model before any edit, this copy plays the backup. It carries the creation
    // key under which the deletion must later be found.
    const Note backedUp = NotesModel::instance().notesExpanded().first();
    QVERIFY(backedUp.creationDateTimeKey() > 0);
    auto cubit = openCubit(stored);
    if (edited) {
        cubit->switchToEditMode();
        cubit->richText()->insertText(0, QStringLiteral("More "));
        if (sticker)
            cubit->onStickerBottomSheetTap(StickerType::corgi);
        settle();
        // The callback can be empty because a stored entry stays open after Done, which the test
        // needs in order to go on with the same cubit.
        runTask(cubit->onDoneButtonTap([] {}));
        settle();
        // What the screen holds is the row: its creation key, its stickers as rows of it.
        const Note held = *cubit->state().note;
        // If the save left the screen with a note under another key, the deletion would record
        // that other key and the merge below would bring the entry back.
        QCOMPARE(held.creationDateTimeKey(), backedUp.creationDateTimeKey());
        QCOMPARE(int(held.stickers()->size()), sticker ? 1 : 0);
        for (const StickerData& row : *held.stickers())
            QCOMPARE(row.stickerNoteId, held.id());
    }
    // Deletes the note held in the state and not the one stored at the start, since the point is
    // what the cubit holds after Done.
    runTask(cubit->deleteNoteFromDatabase(*cubit->state().note));
    settle();
    // Only the last key is compared: the list may still hold deletions made by earlier rows.
    QCOMPARE(NotesModel::instance().lastDeletedNoteCreationDates().last(), backedUp.creationDateTimeKey());

    // The backup offers the entry again; its key is among the deleted ones, so the merge must
    // leave the table empty.
    runTask(NotesModel::instance().mergeWith({backedUp}));
    settle();
    QCOMPARE(noteRows(), QStringList());
    cubit->dispose();
}

void TestNoteScreenCubit::appStoppedThenDoneUpdatesTheSameRow()
{
    auto cubit = openCubit(std::nullopt);
    cubit->richText()->insertText(0, QStringLiteral("Hello"));
    cubit->onStickerBottomSheetTap(StickerType::cake);
    // The first save happens while the screen stays open. The new entry gets its id here, and
    // everything after must work on that row.
    runTask(cubit->onApplicationStoppedListener());
    QVERIFY(cubit->isSaved());
    // The sticker carries the id the store gave, in the state as in its row.
    QCOMPARE(cubit->state().stickers.front()->stickerNoteId, qint64(cubit->state().savedNoteId));
    // The active sticker must still be the one in the list. If the save put new objects with the
    // store's id into the list but left the old one active, a later move would change a sticker
    // that is no longer saved.
    QCOMPARE(cubit->state().activeSticker, cubit->state().stickers.front());
    // Position 5 is the end of "Hello", so the text becomes "Hello again".
    cubit->richText()->insertText(5, QStringLiteral(" again"));
    int left = 0;
    runTask(cubit->onDoneButtonTap([&] { ++left; }));
    settle();
    QCOMPARE(left, 0); // stored by now: Done updates and stays
    // One row shows that Done updated the entry. A second insert would give two, "Hello" and
    // "Hello again".
    QCOMPARE(noteRows(), QStringList{"|Hello again|0||empty|"});
    QCOMPARE(stickerRows(), QStringList{"cake@1 0"});
}

// The text asks for the focus again a moment after it took it; a user who went to the title
// in that moment types on there.
void TestNoteScreenCubit::focusAskedAgainOnlyWhileTheTextHasIt_data()
{
    QTest::addColumn<bool>("toTitle");
    QTest::addColumn<int>("asked");
    QTest::newRow("the text keeps it") << false << 1;
    QTest::newRow("the title took it") << true << 0;
}

void TestNoteScreenCubit::focusAskedAgainOnlyWhileTheTextHasIt()
{
    QFETCH(bool, toTitle);
    QFETCH(int, asked);
    auto cubit = openCubit(std::nullopt);
    settle();
    // The spy starts after the opening has settled, so only requests caused by the focus change
    // below are counted.
    QSignalSpy requests(cubit.get(), &NoteScreenCubit::bodyFocusRequested);
    cubit->setBodyFocused(true);
    // The switch to the title comes 100 ms after the text took the focus, while the second request
    // is still waiting. The further 500 ms are long enough for it to come due, as the row that
    // expects one request shows.
    m_clock->advance(std::chrono::milliseconds(100));
    if (toTitle) {
        cubit->setBodyFocused(false);
        cubit->setTitleFocused(true);
    }
    m_clock->advance(std::chrono::milliseconds(500));
    settle();
    QCOMPARE(requests.size(), asked);
    cubit->dispose();
}

// Every view rebuilds on the model's change: a save, with its stickers, is one change.
void TestNoteScreenCubit::oneSaveIsOneChange_data()
{
    // "new" starts without a stored entry, every other kind with one. "rewritten" and "redone"
    // first empty that entry so that its row is deleted, by a stop or by Done, and then write into
    // the open screen again.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sticker");
    QTest::addColumn<QString>("leave");
    QTest::newRow("new, Done") << "new" << false << "done";
    QTest::newRow("new with a sticker, Done") << "new" << true << "done";
    QTest::newRow("new with a sticker, app stopped") << "new" << true << "stopped";
    QTest::newRow("edit, Done") << "text" << false << "done";
    QTest::newRow("edit with a sticker, Done") << "text" << true << "done";
    QTest::newRow("edit with a sticker, back") << "text" << true << "back";
    QTest::newRow("emptied and stopped, then written again, Done") << "rewritten" << true << "done";
    QTest::newRow("emptied and Done, then written again, Done") << "redone" << true << "done";
}

void TestNoteScreenCubit::oneSaveIsOneChange()
{
    QFETCH(QString, kind);
    QFETCH(bool, sticker);
    QFETCH(QString, leave);
    std::optional<Note> stored;
    if (kind != QLatin1String("new"))
        stored = storeEntry(QStringLiteral("text"));
    settle();
    // Opened for editing at once, so no switch of mode is needed before the text goes in.
    auto cubit = openCubit(stored, false);
    if (kind == QLatin1String("rewritten") || kind == QLatin1String("redone")) {
        // Title and body both have to go before the entry counts as empty and its row is deleted.
        cubit->setTitle({});
        QTextCursor cursor(cubit->richText()->document());
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        // Deleted, with the screen still open on it.
        if (kind == QLatin1String("redone"))
            runTask(cubit->onDoneButtonTap([] {}));
        else
            runTask(cubit->onApplicationStoppedListener());
        settle();
        QCOMPARE(noteRows(), QStringList{});
        // Done puts a stored entry back into read mode, so editing has to be switched on again.
        cubit->switchToEditMode();
    }
    cubit->richText()->insertText(0, QStringLiteral("Hello"));
    if (sticker)
        cubit->onStickerBottomSheetTap(StickerType::corgi);
    settle();

    // The spy starts only now, so the changes made by storing, emptying and opening are not
    // counted, only those of the one save.
    QSignalSpy changes(&NotesModel::instance(), &NotesModel::changed);
    if (leave == QLatin1String("done"))
        runTask(cubit->onDoneButtonTap([] {}));
    else if (leave == QLatin1String("back"))
        runTask(cubit->onBackPressed([] {}, [] {}));
    else
        runTask(cubit->onApplicationStoppedListener());
    settle();
    // Writing the note and then its stickers with a signal each would give 2 here and make every
    // view rebuild twice.
    QCOMPARE(changes.count(), 1);
    // For the emptied kinds this also shows that the deleted entry comes back as one row and not
    // as several.
    QCOMPARE(noteRows().size(), 1);
    QCOMPARE(stickerRows(), sticker ? QStringList{"corgi@1 0"} : QStringList{});
    cubit->dispose();
}

void TestNoteScreenCubit::titleKeepsItsFirst64Characters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Two units for each of the three faces and one for each of the two joiners make 8. Counting
    // units instead of characters would keep only 64 / 8 = 8 families.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character, 8 units
    const QString accented = QStringLiteral("e\u0301"); // one character, 2 units
    QTest::newRow("short") << QStringLiteral("Sunday") << QStringLiteral("Sunday");
    QTest::newRow("64 letters") << QString(64, u'a') << QString(64, u'a');
    // The first row over the limit: exactly the last letter is dropped.
    QTest::newRow("65 letters") << QString(65, u'a') << QString(64, u'a');
    QTest::newRow("64 families") << family.repeated(64) << family.repeated(64);
    QTest::newRow("70 families") << family.repeated(70) << family.repeated(64);
    // 66 accented letters are 132 units, of which 128 are kept. The cut must fall between
    // characters, so no letter loses its accent.
    QTest::newRow("combining marks") << accented.repeated(66) << accented.repeated(64);
}

void TestNoteScreenCubit::titleKeepsItsFirst64Characters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto cubit = openCubit(std::nullopt, false);
    cubit->setTitle(typed);
    QCOMPARE(cubit->title(), kept);
    cubit->dispose();
}

void TestNoteScreenCubit::emptinessFollowsThePlainText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("hasData");
    QTest::newRow("one character") << "x" << true;
    // Spaces and line breaks are not content: the entry is treated like the empty one in the next
    // row.
    QTest::newRow("blanks only") << "  \n " << false;
    QTest::newRow("nothing") << "" << false;
}

void TestNoteScreenCubit::emptinessFollowsThePlainText()
{
    QFETCH(QString, typed);
    QFETCH(bool, hasData);
    // A stored one-character entry does not count as empty (its document is longer than 2).
    Note stored = storeEntry("text");
    auto cubit = openCubit(stored, false);
    // Without this the stored title "T" would count as data in every row.
    cubit->setTitle({});
    QTextCursor cursor(cubit->richText()->document());
    cursor.select(QTextCursor::Document);
    // insertText deletes the selection first, also when the new text is empty, so the last row
    // really clears the document.
    cursor.insertText(typed);
    QCOMPARE(cubit->view().hasData, hasData);
    // The two flags are exact opposites here because the entry has no title, mood, photo or
    // sticker that could make it non-empty without text.
    QCOMPARE(cubit->view().isTextEmpty, !hasData);
    const bool popItself = runTask(cubit->onBackPressed({}, {}));
    QVERIFY(popItself);
    settle();
    // A stored entry that turned out empty loses its row on the way back; one that holds a single
    // character keeps it.
    QCOMPARE(noteRows().size(), hasData ? 1 : 0);
    cubit->dispose();
}

void TestNoteScreenCubit::styleListAndTemplateDeltas()
{
    auto cubit = openCubit(std::nullopt);
    RichTextController* text = cubit->richText();
    text->insertText(0, QStringLiteral("ab"));
    // The colour is taken from the theme in use, so the expected delta does not fix a theme.
    const QString colorValue = RichTextController::colorAttribute(ThemeNotifier::instance().value().colors().textPrimary);
    // Alignment belongs to the paragraph and size to the characters. In the delta the first
    // therefore sits on the line break and the second on "ab".
    cubit->onChangeAlignment(AlignmentType::center);
    cubit->onChangeFontSize(FontSizeType::h1);
    QCOMPARE(QString::fromStdString(text->contentJson()),
             QStringLiteral("[{\"insert\":\"ab\",\"attributes\":{\"font\":\"Nunito\",\"color\":\"%1\",\"size\":\"huge\"}},"
                            "{\"insert\":\"\\n\",\"attributes\":{\"align\":\"center\"}}]")
                 .arg(colorValue));
    QCOMPARE(cubit->state().noteTextStyle.alignmentType, AlignmentType::center);
    QCOMPARE(cubit->state().noteTextStyle.fontSizeType, FontSizeType::h1);

    // A list kind on the caret's line, then the same kind again turns it off; the kind stays.
    text->setSelection(1, 1);
    // The delta says only "ordered". That it is a list of hearts is kept in the state's listType,
    // which is why both places are checked.
    cubit->onListTypeTap(ListType::heart);
    QVERIFY(cubit->state().shouldShowListType);
    QVERIFY(QString::fromStdString(text->contentJson()).contains("\"list\":\"ordered\""));
    cubit->onListTypeTap(ListType::heart);
    // The second tap must take the list attribute off the line altogether and not just hide the
    // marks.
    QVERIFY(!QString::fromStdString(text->contentJson()).contains("\"list\""));
    QCOMPARE(cubit->state().listType, std::optional<ListType>(ListType::heart));
    QVERIFY(!cubit->state().shouldShowListType);

    // The template's questions follow the text after one empty line, in the question face.
    cubit->addTemplateToNote(Template::friendsProfile);
    const QStringList questions = TemplateString::questions(Template::friendsProfile);
    // "ab" is followed by two line breaks, one to end its line and one for the empty line, and
    // then by the questions with the same gap between them.
    QCOMPARE(text->delta().plainText(), QStringLiteral("ab\n\n") + questions.join(QStringLiteral("\n\n")));
    // The question is turned into a JSON string first, so that quotes or other escaped characters
    // in it match the delta's spelling.
    QVERIFY(QString::fromStdString(text->contentJson())
                .contains(QStringLiteral("{\"insert\":%1,\"attributes\":{\"font\":\"Nunito-SemiBold\"")
                              .arg(QString::fromStdString(jsonString(questions.first())))));
    QCOMPARE(cubit->title(), TemplateString::title(Template::friendsProfile));
    QVERIFY(cubit->state().shouldShowPinScreen);
    // The caret waits on the empty line under the first question.
    QCOMPARE(text->selectionStart(), 4 + int(questions.first().size()) + 1);
    cubit->dispose();
}

void TestNoteScreenCubit::templateQuestionsKeepTheirFaceWhenReopened_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read") << true;
    QTest::newRow("edit") << false;
}

// Stored with Done and opened again, the questions are still in the question face and the
// answers in the text's own.
void TestNoteScreenCubit::templateQuestionsKeepTheirFaceWhenReopened()
{
    QFETCH(bool, readOnly);
    auto written = openCubit(std::nullopt, false);
    // Text in front of the template gives the test a stretch in the plain face and makes sure the
    // first question does not start at 0.
    written->richText()->insertText(0, QStringLiteral("Answer"));
    written->addTemplateToNote(Template::myDay);
    // Answered on the line the caret was put on, under the first question, and at the end.
    written->richText()->insertText(written->richText()->selectionStart(), QStringLiteral("Sunny"));
    // The last position of the document is its closing line break, so this inserts just before it,
    // after everything else.
    written->richText()->insertText(written->richText()->length() - 1, QStringLiteral("Later"));
    runTask(written->onDoneButtonTap([] {}));
    settle();
    written->dispose();
    // Read back through the model, so the reopened screen starts from the stored content and not
    // from what the first cubit held.
    const QList<Note> stored = NotesModel::instance().notesExpanded();
    QCOMPARE(stored.size(), 1);
    QVERIFY(stored.first().content().contains(QLatin1String("Nunito-SemiBold")));

    auto reopened = openCubit(stored.first(), readOnly);
    QTextDocument* document = reopened->richText()->document();
    // A cursor reports the format of the character before it, so the format of the character at a
    // position is read from one place further on.
    const auto formatAt = [&](int position) {
        QTextCursor cursor(document);
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    const QString question = TemplateString::questions(Template::myDay).first();
    // Positions in the plain text match those of the cursor, because each paragraph break counts
    // as one character in both.
    const int at = int(document->toPlainText().indexOf(question));
    QVERIFY(at > 0);
    // The stored face "Nunito-SemiBold" appears in the document as the family "Nunito" with weight
    // 600. Comparing the family alone would not tell questions from answers.
    QCOMPARE(formatAt(at).fontFamilies().toStringList().value(0), QStringLiteral("Nunito"));
    QCOMPARE(formatAt(at).fontWeight(), 600);
    QCOMPARE(formatAt(0).fontWeight(), 400);
    for (const QString& answer : {QStringLiteral("Sunny"), QStringLiteral("Later")}) {
        const int answered = int(document->toPlainText().indexOf(answer));
        // Also fails when the answer is not found at all, since indexOf then gives -1.
        QVERIFY2(answered > at, qPrintable(answer));
        QVERIFY2(formatAt(answered).fontWeight() == 400, qPrintable(answer + QStringLiteral(" is in the question face")));
    }
    reopened->dispose();
}

void TestNoteScreenCubit::stickerMath()
{
    auto cubit = openCubit(std::nullopt);
    cubit->switchToEditMode();
    // The first number is added to the height at which a new sticker lands; the second extends how
    // far down a drag is accepted.
    cubit->setScrollMetrics(30, 400);
    cubit->onStickerBottomSheetTap(StickerType::corgi);
    const StickerRef placed = cubit->state().activeSticker;
    QVERIFY(placed);
    // Positions are stored as fractions of the 358 by 600 content. A new sticker lands at a third
    // of the width, 119.33 / 358 = 0.333, and 50 below the scroll offset of 30, (30 + 50) / 600 =
    // 0.133.
    QCOMPARE(placed->position, QPointF(358.0 / 3 / 358, (30 + 600.0 / 12) / 600));
    // The id is the current time in milliseconds times 1000.
    QCOMPARE(placed->stickerId, m_clock->now().toMSecsSinceEpoch() * 1000);

    // Rotating without a drag keeps the place.
    cubit->changeRotation(1.25);
    QCOMPARE(cubit->state().activeSticker->position, placed->position);
    QCOMPARE(cubit->state().activeSticker->rotation, 1.25);
    // A rotation of 0 is ignored and the last angle stays.
    cubit->changeRotation(0);
    QCOMPARE(cubit->state().activeSticker->rotation, 1.25);

    // A drag holds the box centre; too far above the content or below its end is ignored.
    cubit->changePosition({155, 255});
    // Half the box, 55, is taken off the centre to get the corner: 155 - 55 = 100 and 255 - 55 =
    // 200.
    QCOMPARE(cubit->state().activeSticker->position, QPointF(100.0 / 358, 200.0 / 600));
    // The upper bound lies between 73.3 and 73.34 above the content. This drag is just past it, so
    // the previous place must stay; the next one is just inside and is taken.
    cubit->changePosition({155, 55 - 73.34});
    QCOMPARE(cubit->state().activeSticker->position, QPointF(100.0 / 358, 200.0 / 600));
    cubit->changePosition({155, 55 - 73.3});
    QCOMPARE(cubit->state().activeSticker->position.y(), -73.3 / 600);
    // The same margin holds at the bottom. After taking off 55 the height is 1000 - 73.3 = 926.7,
    // a little beyond what is accepted, so the sticker keeps its place.
    cubit->changePosition({155, 55 + 400 + 600 - 73.3});
    QCOMPARE(cubit->state().activeSticker->position.y(), -73.3 / 600);

    // Ten stickers are the limit.
    for (int i = 1; i < NoteScreenCubit::stickerLimit; ++i) {
        QVERIFY(!cubit->view().isStickerLimited);
        cubit->onStickerBottomSheetTap(StickerType::cake);
    }
    QVERIFY(cubit->view().isStickerLimited);

    // Read mode: an empty title and no mood lift a sticker below the mood line.
    cubit->unselectActiveSticker();
    cubit->switchToReadMode();
    // Two parts add up: the title's height plus 14 for an empty title that read mode does not
    // show, and 66 for the missing mood line.
    const double lifted = cubit->state().titleHeight + 14 + 66;
    // The two differ in height only: halfway down the content, and at its very top.
    StickerData below{1, 1, StickerType::bus, {0.1, 0.5}, 0};
    StickerData above{2, 1, StickerType::bus, {0.1, 0.0}, 0};
    // modeWasChanged is set by the edit switches above.
    QCOMPARE(cubit->deviationFor(below), lifted);
    QCOMPARE(cubit->deviationFor(above), 0.0);
    cubit->setTitle(QStringLiteral("t"));
    // With a title present only the 66 of the missing mood remain.
    QCOMPARE(cubit->deviationFor(below), 66.0);
    cubit->dispose();

    // An entry opened in read mode draws its stickers the same way.
    auto fresh = openCubit(std::nullopt, true);
    fresh->switchToReadMode();
    QCOMPARE(fresh->deviationFor(below), fresh->state().titleHeight + 14 + 66);
    QCOMPARE(fresh->deviationFor(above), 0.0);
    fresh->dispose();
}

void TestNoteScreenCubit::stickerPositionsOfAnEarlierLayout()
{
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
    NoteDeltaOptions options;
    options.creationDateTime = at;
    // Marks the positions as coming from the earlier layout, which is what
    // updateStickersFromPreviousVersion acts on.
    options.shouldUpdateStickerPosition = true;
    options.stickers = makeStickerList({StickerData{11, 0, StickerType::bus, {0.2, 0.5}, 0.0},
                                        StickerData{12, 0, StickerType::cat, {0.2, 0.0}, 0.0}});
    Note note = Note::fromDelta(at, nlohmann::ordered_json::array({{{"insert", "x\n"}}}), 0, {}, options);
    const qint64 id = runTask(NotesModel::instance().addNote(note));
    note = note.copyWith({.id = id});
    auto cubit = openCubit(note);
    runTask(cubit->updateStickersFromPreviousVersion());
    // The lower sticker moves down by 66 of the 600, from 0.5 to 0.61. The one at the very top
    // keeps its place.
    QCOMPARE(cubit->state().stickers.at(0)->position, QPointF(0.2, 0.5 + 66.0 / 600));
    QCOMPARE(cubit->state().stickers.at(1)->position, QPointF(0.2, 0.0));
    // The mark must go from the state and from the row below. If it stayed, the next opening would
    // move the stickers a second time.
    QVERIFY(!cubit->state().note->shouldUpdateStickerPosition());
    settle();
    SQLite::Database db(m_dir.filePath("diary.db").toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(db.execAndGet("SELECT shouldUpdateStickerPosition FROM notes").getInt(), 0);
    cubit->dispose();
}

void TestNoteScreenCubit::tutorialAndSuggestion()
{
    auto* templates = appModels().get<TemplatesModel>();
    // Set before the cubit opens, since the tutorial and the suggestion are both counted by
    // launch.
    runTask(prefs()->setInt("launchCount", 7));
    runTask(templates->setTemplateTutorialMode(TemplateTutorialMode::first));

    auto cubit = openCubit(std::nullopt);
    QVERIFY(runTask(cubit->showTemplateTutorialIfNeeded()));
    QCOMPARE(cubit->view().templateTutorialMode, QStringLiteral("first"));
    // Showing the tutorial uses it up: the stored mode goes back to none, so it does not come
    // again.
    QCOMPARE(templates->templateTutorialMode(), TemplateTutorialMode::none);
    // The result says whether there was an overlay to hide, so the second call gives false.
    QVERIFY(cubit->hideTemplateOverlayIfNeeded());
    QVERIFY(!cubit->hideTemplateOverlayIfNeeded());
    cubit->dispose();

    // Next launch: the suggestion fires 10 s after the entry opens, unless the user types.
    runTask(prefs()->setInt("launchCount", 8));
    auto typing = openCubit(std::nullopt);
    typing->postponeTemplateSuggestionIfNeeded();
    m_clock->advance(std::chrono::seconds(5));
    // Typing 5 s into the wait cancels the suggestion. The clock then runs to 15 s, well past the
    // moment it would have come.
    typing->richText()->insertText(0, QStringLiteral("x"));
    m_clock->advance(std::chrono::seconds(10));
    settle();
    QCOMPARE(typing->view().suggestionTemplate, QString());
    typing->dispose();

    // The launch count is still 8. The cancelled suggestion was never shown, so it does not count
    // and this cubit may still offer one.
    auto idle = openCubit(std::nullopt);
    int popped = 0;
    // Called at the end of the 10 s, before the suggestion itself appears 500 ms later, so other
    // screens are off the note by then.
    idle->popRoutesAboveNote = [&] { ++popped; };
    idle->postponeTemplateSuggestionIfNeeded();
    // One millisecond short of the 10 s, to pin the exact moment.
    m_clock->advance(std::chrono::milliseconds(9999));
    settle();
    QCOMPARE(popped, 0);
    m_clock->advance(std::chrono::milliseconds(1));
    settle();
    QCOMPARE(popped, 1);
    m_clock->advance(std::chrono::milliseconds(500));
    settle();
    QCOMPARE(idle->view().suggestionTemplate, QStringLiteral("myDay"));
    // One a launch.
    QVERIFY(!templates->shouldShowTemplateSuggestion(8));
    // Accepting closes the suggestion and puts the template, title included, into the entry.
    idle->onTemplateSuggestionAnswerTap(Template::myDay);
    QCOMPARE(idle->view().suggestionTemplate, QString());
    QCOMPARE(idle->title(), TemplateString::title(Template::myDay));
    idle->dispose();

    // A holder that is gone fires nothing.
    runTask(prefs()->setInt("launchCount", 9));
    auto gone = openCubit(std::nullopt);
    gone->popRoutesAboveNote = [&] { ++popped; };
    gone->postponeTemplateSuggestionIfNeeded();
    // The wait is still running when the cubit is disposed and released, so a timer left alive
    // would call the callback after the cubit is gone.
    gone->dispose();
    gone.reset();
    m_clock->advance(std::chrono::seconds(11));
    settle();
    // Still the one call made by the idle cubit above.
    QCOMPARE(popped, 1);
}

void TestNoteScreenCubit::templateTutorialOnItsOwn()
{
    // The templates model is shared with the test before and remembers the launch in which
    // something was shown, so this test uses launch counts of its own, 20 and 21.
    auto* templates = appModels().get<TemplatesModel>();
    auto* privacy = appModels().get<PrivacyModel>();
    TemplateTutorial tutorial;
    QSignalSpy due(&tutorial, &TemplateTutorial::suggestionDue);

    // Without models nothing is due.
    runTask(templates->setTemplateTutorialMode(TemplateTutorialMode::second));
    // A tutorial is waiting in the model, but without models set the object cannot see it and must
    // answer with nothing.
    QCOMPARE(runTask(tutorial.takeTutorial()), std::nullopt);
    tutorial.postponeSuggestion();
    QVERIFY(!tutorial.isSuggestionPending());

    // The tutorial once; handing it out marks it shown in this launch.
    tutorial.setModels(templates, privacy, 20);
    QCOMPARE(runTask(tutorial.takeTutorial()), std::optional(TemplateTutorialMode::second));
    QCOMPARE(templates->templateTutorialMode(), TemplateTutorialMode::none);
    // The mode was set back to none by the first call, so the same launch gets nothing more.
    QCOMPARE(runTask(tutorial.takeTutorial()), std::nullopt);
    // No suggestion in the launch that showed the tutorial.
    tutorial.postponeSuggestion();
    QVERIFY(!tutorial.isSuggestionPending());

    // The next launch: due 10 s after it is asked for; asking again starts the wait again.
    tutorial.setModels(templates, privacy, std::nullopt);
    // Without a launch count nothing can be decided, so no wait is started.
    tutorial.postponeSuggestion();
    QVERIFY(!tutorial.isSuggestionPending());
    tutorial.setModels(templates, privacy, 21);
    QVERIFY(templates->shouldShowTemplateSuggestion(21));
    tutorial.postponeSuggestion();
    m_clock->advance(std::chrono::seconds(6));
    // Asked again after 6 s. Had the first wait gone on, it would have ended 4 s into the next
    // advance; instead the signal must come a full 10 s after this call.
    tutorial.postponeSuggestion();
    m_clock->advance(std::chrono::milliseconds(9999));
    QCOMPARE(due.count(), 0);
    m_clock->advance(std::chrono::milliseconds(1));
    QCOMPARE(due.count(), 1);
    // Once it has fired the wait is over. Nothing is marked as shown yet, so a new wait can be
    // started below in the same launch.
    QVERIFY(!tutorial.isSuggestionPending());

    // Cancelled, it never comes.
    tutorial.postponeSuggestion();
    QVERIFY(tutorial.isSuggestionPending());
    tutorial.cancelSuggestion();
    m_clock->advance(std::chrono::seconds(11));
    QCOMPARE(due.count(), 1);

    // Taking it marks it shown: not again in this launch, and the next one is another.
    const std::optional<Template> expected = templates->suggestionTemplate();
    // Remembered before it is taken, because taking it moves the model on to another template.
    QVERIFY(expected);
    QCOMPARE(runTask(tutorial.takeSuggestion()), expected);
    QVERIFY(!templates->shouldShowTemplateSuggestion(21));
    QVERIFY(templates->suggestionTemplate() != expected);
    // After this the object is back in the state it began in and hands out nothing.
    tutorial.clearModels();
    QCOMPARE(runTask(tutorial.takeSuggestion()), std::nullopt);
}

void TestNoteScreenCubit::toolbarDots_data()
{
    QTest::addColumn<bool>("newUser");
    QTest::addColumn<QStringList>("dots"); // options showing the dot, before and after a restart
    // "addPhoto" is missing on purpose: its button has no dot for either kind of user.
    QTest::newRow("existing user") << false << QStringList{"addTemplate", "editTextStyle", "addLists",
                                                           "addBackground", "addSticker"};
    QTest::newRow("new user") << true << QStringList{};
}

void TestNoteScreenCubit::toolbarDots()
{
    QFETCH(bool, newUser);
    QFETCH(QStringList, dots);
    // shown() goes through the options in this order, so the expected lists have to follow it.
    const QStringList options{"addTemplate", "addPhoto", "editTextStyle", "addLists", "addBackground", "addSticker"};
    // The taps of the previous data row are still in the preferences and would hide the sticker's
    // dot from the start.
    for (const QString& option : options)
        runTask(prefs()->remove(QStringLiteral("is_toolbar_feature_%1_clicked").arg(option)));
    runTask(prefs()->setBool("isNewUser", newUser));
    runTask(prefs()->setBool("hasAdditionalContent", false));

    // Asks the locator for a cubit for each option and starts it from the preferences, so calling
    // this again shows what the stored taps now say.
    const auto shown = [&] {
        QStringList out;
        for (const QString& option : options) {
            auto cubit = platform::ServiceLocator::instance().get<ToolbarIconCubit>();
            cubit->initWith(option);
            if (cubit->showBadge())
                out << option;
        }
        return out;
    };
    QCOMPARE(shown(), dots);

    // Tapping the sticker and photo buttons: the sticker's dot goes for good, the photo's
    // preference is never written.
    for (const QString& option : {QStringLiteral("addSticker"), QStringLiteral("addPhoto")}) {
        auto cubit = platform::ServiceLocator::instance().get<ToolbarIconCubit>();
        cubit->initWith(option);
        // For a new user no dot is showing, yet the sticker's tap is recorded all the same, as the
        // checks below hold for both rows.
        cubit->hideBadgeIconIfNeeded();
        QVERIFY(!cubit->showBadge());
    }
    // Lets the queued write of the preferences finish, since the file itself is read further down.
    settle();
    QVERIFY(!prefs()->containsKey("is_toolbar_feature_addPhoto_clicked"));
    QVERIFY(prefs()->getBool("is_toolbar_feature_addSticker_clicked"));
    // A restart reads the stored taps.
    auto restarted = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(platform::AppPaths::applicationSupport() + "/preferences.json"));
    QVERIFY(restarted->getBool("is_toolbar_feature_addSticker_clicked"));
    // Does nothing for the new user, whose list is already empty.
    dots.removeAll(QStringLiteral("addSticker"));
    QCOMPARE(shown(), dots);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included at the end, after the class.
QTEST_MAIN(TestNoteScreenCubit)
#include "tst_note_screen_cubit.moc"
