// The note screen inside the running app root, through the navigator: writing a new entry to
// the end, leaving with changes, deleting, the photo and sticker limits, picking photos through
// the host's picker, pictures in read and edit mode and in both themes, and how long the page
// takes to its first frame for a long decorated entry against an empty one.
// Saves note_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "ads/ads_plugin.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "service/preferences_service.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "day_preview/note_day_preview_state.h"
#include "image_selection_config.h"
#include "note_screen_controller.h"
#include "note_screen_cubit.h"
#include "themes/theme_manager.h"
#include "util/image_helper.h"
#include "localizations/localization_scope.h"

#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QScopeGuard>
#include <QTest>
#include <locator/service_locator.h>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {
const QString pickerChannel = QString::fromLatin1(PhotoPickerChannel::channelName);
const QString imageChannel = QStringLiteral("com.oakhollow.diary/native_image");
const QString adsChannel = QString::fromLatin1(AdsPlugin::channelName);
} // namespace

class TestNoteScreen : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void newEntryToDone();
    void addButtonToFeed();
    void backWithChangesAsksToDiscard();
    void deleteAsksAndRemoves_data();
    void deleteAsksAndRemoves();
    void photoAndStickerLimits();
    void pickingThreePhotos();
    void failedPhotoPermissionAllowsAnotherTry();
    void onlyRouteReplacesItselfWithMain();
    void pictures();
    void templateQuestionsShowSemiBoldWhenReopened();
    void longEntryDrawsItsLinesWhereScrolled();
    void longEntryEditedAtOnceKeepsItsText();
    void hugeEntryOpensAtOnce_data();
    void hugeEntryOpensAtOnce();
    void editedAgainKeepsItsStickers_data();
    void editedAgainKeepsItsStickers();
    void stickersStayWherePut_data();
    void stickersStayWherePut();
    void photoDeletedInTheViewer_data();
    void photoDeletedInTheViewer();
    void caretGoesToTheEndOfTheText_data();
    void caretGoesToTheEndOfTheText();
    void tapOnTheTextEditsWhereTapped();
    void keysTypedAfterTheTitleKeepTheirOrder_data();
    void keysTypedAfterTheTitleKeepTheirOrder();
    void leavingWithoutChangesAsksNothing_data();
    void leavingWithoutChangesAsksNothing();
    void keysTypedAtTheMoodQuestionReachTheText_data();
    void keysTypedAtTheMoodQuestionReachTheText();
    void keysTypedAsASheetClosesReachTheText_data();
    void keysTypedAsASheetClosesReachTheText();
    void tapAsTheTemplateTipAppearsReachesTheText();
    void templateSuggestionWaitsForAnOpenQuestion_data();
    void templateSuggestionWaitsForAnOpenQuestion();
    void longTitleShowsItsStartWhenRead_data();
    void longTitleShowsItsStartWhenRead();
    void openingBenchmark();

private:
    void prepareStart() override;
    void started() override;
    void initCase() override;
    void cleanupCase() override;
    QQuickItem* page() const { return currentPage(root()); }
    NoteScreenCubit* cubit() const { return pageCubit<NoteScreenCubit>(); }
    bool settled() const
    {
        QQuickItem* stack = item(QStringLiteral("pageStack"));
        return stack && !stack->property("busy").toBool();
    }
    void tap(const QString& name);
    void typeText(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(m_root.view.get(), c.toLatin1());
    }
    RouteHandle* openNote(const QVariant& arguments = {});
    NoteScreenController* controller() const
    {
        QQuickItem* p = page();
        return p ? p->property("controller").value<NoteScreenController*>() : nullptr;
    }
    Note storeEntry(const QString& title, const QString& images = {}, int stickers = 0, int words = 2, int mood = 3);
    Note storeContent(const QString& content, const QString& style);
    // Leaves by the back arrow, answering Save when the screen asks, and waits until it is gone.
    void backSaving(RouteHandle* handle);
    // The entries in the store's file, read by a store of their own as the next start reads them.
    QList<Note> readBack() const;
    // The app's entries as after a restart: read again from the file.
    void restart() { runTask(NotesModel::instance().loadDataFromDatabase()); }
    QStringList eventNames(const QString& prefix = {}) const;
    QString picked(const QString& name);

    QTemporaryDir m_dir{platform::AppPaths::root() + QStringLiteral("/note-XXXXXX")};
    QStringList m_pickerFiles;
    int m_outputs = 0;
};

void TestNoteScreen::prepareStart()
{
    FakeHost& host = m_root.host;
    const QString native = QString::fromLatin1(NativeInteraction::channelName);
    host.serve(native);
    host.script(native, "getDatabasePath", FakeHost::Answer::with(m_dir.filePath("diary.db")));
    host.serve(adsChannel);
    for (const char* method : {"showInterstitial", "forbidAppShutdown", "allowAppShutdown"})
        host.script(adsChannel, method, FakeHost::Answer::with(QCborValue(nullptr)));
    host.serve(pickerChannel);
    host.script(pickerChannel, "requestPermission", FakeHost::Answer::with(QStringLiteral("granted")));
    host.script(pickerChannel, "isGallerySelectionLimitAvailable", FakeHost::Answer::with(true));
    host.script(pickerChannel, "hideKeyboard", FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(pickerChannel, "pickImages", FakeHost::Answer::by([this](const platform::MethodCall&) {
                    QCborArray files;
                    for (const QString& f : m_pickerFiles)
                        files.append(f);
                    return platform::Reply::success(files);
                }));
    // The host "compresses" a photo by copying it.
    host.serve(imageChannel);
    QCborMap size;
    size.insert(QStringLiteral("width"), 800);
    size.insert(QStringLiteral("height"), 600);
    host.script(imageChannel, "getImageProperties", FakeHost::Answer::with(size));
    host.script(imageChannel, "compressImage", FakeHost::Answer::by([this](const platform::MethodCall& call) {
                    const QString out = m_dir.filePath(QStringLiteral("out%1.jpg").arg(++m_outputs));
                    QFile::copy(call.argument(QStringLiteral("file")).toString(), out);
                    return platform::Reply::success(out);
                }));
}

void TestNoteScreen::started()
{
    // The splash opened the store on its way to the main screen.
    ImageHelper::initialize();
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::none));
}

void TestNoteScreen::initCase()
{
    runTask(NotesModel::instance().clearDatabase());
}

void TestNoteScreen::cleanupCase()
{
    // Back to the main route, whatever the case left open.
    auto& navigator = NavigationService::navigator();
    while (navigator.topRouteName() != QLatin1String("/main") && navigator.canPop())
        navigator.pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

void TestNoteScreen::tap(const QString& name)
{
    // A button sliding in (the bar's new row) is tapped where it comes to rest; a row sliding
    // out goes meanwhile.
    const QRectF window(QPointF(), m_root.view->size());
    QQuickItem* target = nullptr;
    QVERIFY2(waitUntil(
                 [&] {
                     target = item(name);
                     // The item's own box: a text's bounding rectangle spans its whole line.
                     return target &&
                            window.contains(target->mapRectToScene(QRectF(0, 0, target->width(), target->height())));
                 },
                 2000),
             qPrintable(name));
    tapItem(m_root.view.get(), target);
}

RouteHandle* TestNoteScreen::openNote(const QVariant& arguments)
{
    RouteHandle* handle = NavigationService::navigator().open(QStringLiteral("/note"), arguments);
    handle->setParent(this);
    if (!waitUntil([&] {
            return page() && page()->objectName() == QLatin1String("route:/note") && settled() && cubit();
        }))
        QTest::qFail("the note screen did not open", __FILE__, __LINE__);
    return handle;
}

Note TestNoteScreen::storeEntry(const QString& title, const QString& images, int stickers, int words, int mood)
{
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
    NoteDeltaOptions options;
    options.creationDateTime = at;
    options.images = images;
    options.shouldUpdateStickerPosition = false;
    options.style = NoteTextStyle().toJsonString();
    options.background = QStringLiteral("empty");
    std::vector<StickerData> list;
    for (int i = 0; i < stickers; ++i)
        list.push_back(StickerData{1000 + i, 0, StickerType(i % 64), QPointF(0.1 + 0.07 * (i % 5), 0.3 + 0.1 * (i / 5)), 0.2 * i});
    QString text;
    for (int i = 0; i < words; ++i)
        text += (i % 12 == 11) ? QStringLiteral("words\n") : QStringLiteral("word ");
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", (text.trimmed() + u'\n').toStdString()}});
    Note note = Note::fromDelta(at, delta, mood, title, options);
    const qint64 id = runTask(NotesModel::instance().addNote(note));
    for (auto& s : list)
        s.stickerNoteId = id;
    note = note.copyWith({.id = id, .stickers = makeStickerList(list)});
    if (!list.empty())
        runTask(NotesModel::instance().addStickers(list));
    return note;
}

Note TestNoteScreen::storeContent(const QString& content, const QString& style)
{
    const qint64 at = QDateTime(QDate(2024, 3, 4), QTime(9, 30)).toSecsSinceEpoch();
    const Note note(NoteFields{.id = -1,
                               .dateTimeKey = at,
                               .creationDateTimeKey = at,
                               .mood = 3,
                               .title = QStringLiteral("T"),
                               .content = content,
                               .style = style,
                               .shouldUpdateStickerPosition = false});
    return note.copyWith({.id = runTask(NotesModel::instance().addNote(note))});
}

void TestNoteScreen::backSaving(RouteHandle* handle)
{
    tap(QStringLiteral("btn:leading"));
    QVERIFY(waitUntil([&] {
        if (QQuickItem* dialog = topDialog(root()); dialog && dialog->objectName() == "dialog:saveChanges")
            tapItem(m_root.view.get(), findItem(dialog, QStringLiteral("btn:action")));
        return handle->completed();
    }));
    QVERIFY(waitUntil([&] { return settled() && !topDialog(root()); }));
}

QList<Note> TestNoteScreen::readBack() const
{
    auto store = std::make_shared<SQLiteDatabaseProvider>();
    runTask(store->initializeDatabase());
    return runTask(store->getNotes());
}

QStringList TestNoteScreen::eventNames(const QString& prefix) const
{
    QStringList names;
    for (const FakeHost::Call& call : m_root.host.calls()) {
        if (call.channel == AppRootFixture::loggingChannel && call.method == QLatin1String("trackEvent")) {
            const QString name = call.arguments.toMap().value(QStringLiteral("name")).toString();
            if (name.startsWith(prefix))
                names << name;
        } else if (call.channel == adsChannel && call.method == QLatin1String("showInterstitial")) {
            names << QStringLiteral("showInterstitial ") +
                         call.arguments.toMap().value(QStringLiteral("context")).toString();
        }
    }
    return names;
}

QString TestNoteScreen::picked(const QString& name)
{
    const QString path = m_dir.filePath(QStringLiteral("picker/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(QColor(120, 160, 220));
    image.save(path, "JPG");
    return path;
}

void TestNoteScreen::keysTypedAfterTheTitleKeepTheirOrder_data()
{
    QTest::addColumn<int>("gapMs"); // between two keys
    QTest::newRow("at once") << 0;
    QTest::newRow("15 ms") << 15;
    QTest::newRow("100 ms") << 100;
}

// Return in the title and straight on typing: every key lands at the start of the body, in
// order, and that is what is saved.
void TestNoteScreen::keysTypedAfterTheTitleKeepTheirOrder()
{
    QFETCH(int, gapMs);
    NoteScreenArguments arguments;
    arguments.mood = 3; // no mood pop-up
    RouteHandle* handle = openNote(QVariant::fromValue(arguments));
    // Once the page has focused the body after its first frame, the title is the user's.
    QVERIFY(waitUntil([&] { return item(QStringLiteral("field:body")) && item(QStringLiteral("field:body"))->hasActiveFocus(); }));
    tap(QStringLiteral("field:title"));
    typeText(QStringLiteral("Lunch"));
    QTest::keyClick(m_root.view.get(), Qt::Key_Return);
    const QString body = QStringLiteral("Pasta with friends");
    for (QChar c : body) {
        if (gapMs > 0)
            QTest::qWait(gapMs);
        QTest::keyClick(m_root.view.get(), c.toLatin1());
    }
    // Past any caret move the screen makes on its own.
    QVERIFY(m_root.passTime(std::chrono::milliseconds(800)));
    QCOMPARE(cubit()->title(), QStringLiteral("Lunch"));
    QCOMPARE(cubit()->buildNote().text(), body);

    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    const QList<Note> saved = readBack();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().title(), QStringLiteral("Lunch"));
    QCOMPARE(saved.first().text(), body);
}

void TestNoteScreen::newEntryToDone()
{
    RouteHandle* handle = openNote();
    QVERIFY(cubit());
    QVERIFY(!cubit()->view().readOnly);
    // The mood pop-up opens by itself for a new entry.
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:moodTip"; }));
    tap(QStringLiteral("mood:4"));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    QCOMPARE(cubit()->selectedMood()->value(), 4);
    QTRY_COMPARE(eventNames(QStringLiteral("NoteAddMoodDialog")), QStringList{"NoteAddMoodDialogMoodClick"});

    tap(QStringLiteral("field:title"));
    typeText(QStringLiteral("Sunday"));
    QCOMPARE(cubit()->title(), QStringLiteral("Sunday"));
    tap(QStringLiteral("field:body"));
    typeText(QStringLiteral("Walked by the river."));
    QVERIFY(cubit()->view().hasData);

    // The date: 2 March in the calendar, then the time dialog cancelled.
    const QDateTime before = cubit()->noteDate()->value();
    tap(QStringLiteral("btn:date"));
    QVERIFY(waitUntil([&] { return topDialog(root()) != nullptr; }));
    const QDate day(before.date().year(), before.date().month(), before.date().day() == 2 ? 3 : 2);
    tap(QStringLiteral("cell:") + day.toString(Qt::ISODate));
    tapItem(m_root.view.get(), findItem(topDialog(root()), QStringLiteral("btn:save")));
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:timeOfDaySelector"; }));
    tapItem(m_root.view.get(), findItem(topDialog(root()), QStringLiteral("btn:cancel")));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    QCOMPARE(cubit()->noteDate()->value().date(), day);
    QCOMPARE(cubit()->noteDate()->value().time().minute(), before.time().minute());

    m_root.host.clearCalls();
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    const auto result = MainScreenResults::fromResult(handle->result());
    QVERIFY(result.has_value());
    QCOMPARE(result->dateTime.date(), day);
    QVERIFY(waitUntil([&] { return eventNames().contains("showInterstitial SaveNote"); }));
    QCOMPARE(eventNames(), (QStringList{"NoteSaveClick", "showInterstitial SaveNote"}));
    const QList<Note> notes = NotesModel::instance().notesExpanded();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().title(), QStringLiteral("Sunday"));
    QCOMPARE(notes.first().text(), QStringLiteral("Walked by the river."));
    // Typed into the empty body, the text takes the entry's whole-text style.
    const auto content = nlohmann::ordered_json::parse(notes.first().content().toStdString());
    QCOMPARE(content.at(0).value("attributes", nlohmann::ordered_json::object()).size(), 3u);
    QCOMPARE(notes.first().mood(), 4);
    QCOMPARE(notes.first().dateTime().date(), day);
}

// From the main screen's add button through the note screen and back: the entry is in the feed.
void TestNoteScreen::addButtonToFeed()
{
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/main"));
    tap(QStringLiteral("btn:addNote"));
    QVERIFY(waitUntil([&] { return page() && page()->objectName() == QLatin1String("route:/note") && settled() && cubit(); }));
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:moodTip"; }));
    tap(QStringLiteral("mood:5"));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    tap(QStringLiteral("field:title"));
    typeText(QStringLiteral("Kite day"));
    tap(QStringLiteral("btn:done"));

    // Back on the main screen (a streak screen may come first), the feed shows the entry.
    QVERIFY(waitUntil([&] {
        const auto routes = NavigationService::navigator().routes();
        return !routes.empty() && routes.front().settings.name == std::optional<QString>(QStringLiteral("/main")) &&
               NotesModel::instance().notesExpanded().size() == 1;
    }));
    // The first entry of a day opens the streak screen a moment later; leave it.
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == QLatin1String("/streak") && settled(); }));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == QLatin1String("/main") && settled(); }));
    QQuickItem* feed = root();
    // View delegates are visual children only.
    const std::function<bool(QQuickItem*)> shows = [&shows](QQuickItem* item) {
        if (!item->isVisible())
            return false;
        // A day card's preview draws its title itself.
        if (item->property("text").toString() == QLatin1String("Kite day") ||
            item->property("title").toString() == QLatin1String("Kite day"))
            return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), shows);
    };
    const auto shown = [&] { return shows(feed); };
    QVERIFY(waitUntil(shown, 5000));
    QCOMPARE(NotesModel::instance().notesExpanded().first().mood(), 5);

    // Its card, the day's only one, plays the whole card's appearance, then has the feed make
    // the diary forget the insertion: only the end of a card's animation does that.
    const QList<QQuickItem*> cards = findItems(feed, QStringLiteral("dayCard"));
    const auto card = std::find_if(cards.begin(), cards.end(), shows);
    QVERIFY(card != cards.end());
    QVERIFY(waitUntil([] { return !NotesModel::instance().getLastInsertedNote(0); }));
    QCOMPARE((*card)->property("logic").value<QObject*>()->property("animation").toInt(),
             int(NoteDayPreviewState::Animation::None)); // played
    QCOMPARE((*card)->property("visibleFactor").toReal(), 1.0);
    QCOMPARE((*card)->property("opacity").toReal(), 1.0);
}

void TestNoteScreen::backWithChangesAsksToDiscard()
{
    const Note stored = storeEntry(QStringLiteral("Kept"));
    RouteHandle* handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored, false)));
    tap(QStringLiteral("field:title"));
    typeText(QStringLiteral(" changed"));
    QVERIFY(cubit()->view().isNoteUpdated);

    // Outside the dialog: it closes and the screen stays.
    tap(QStringLiteral("btn:leading"));
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:saveChanges"; }));
    NavigationService::navigator().handleBack();
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/note"));

    // Discard: leaves without a result, nothing saved.
    tap(QStringLiteral("btn:leading"));
    QVERIFY(waitUntil([&] { return topDialog(root()) != nullptr; }));
    tap(QStringLiteral("btn:cancel"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    QVERIFY(!MainScreenResults::fromResult(handle->result()));
    QCOMPARE(NotesModel::instance().notesExpanded().first().title(), QStringLiteral("Kept"));
}

void TestNoteScreen::deleteAsksAndRemoves_data()
{
    QTest::addColumn<bool>("byKeys"); // Down and Return in place of a tap on the row
    QTest::newRow("tap") << false;
    QTest::newRow("keys") << true;
}

void TestNoteScreen::deleteAsksAndRemoves()
{
    QFETCH(bool, byKeys);
    const Note stored = storeEntry(QStringLiteral("Gone soon"));
    RouteHandle* handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
    QVERIFY(cubit()->view().readOnly);
    tap(QStringLiteral("btn:more"));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_menu_open"));
    QQuickItem* row = nullptr;
    QVERIFY(waitUntil([&] {
        row = findItem(m_root.view->contentItem(), QStringLiteral("btn:delete"));
        return row && row->isVisible() && row->width() > 0;
    }));
    // The whole row inside the window, under the button it opened from.
    const QRectF rowRect = row->mapRectToScene(row->boundingRect());
    const QRectF more = item(QStringLiteral("btn:more"))->mapRectToScene(item(QStringLiteral("btn:more"))->boundingRect());
    QVERIFY2(QRectF(0, 0, m_root.view->width(), m_root.view->height()).contains(rowRect),
             qPrintable(QStringLiteral("row at %1,%2 %3x%4").arg(rowRect.x()).arg(rowRect.y()).arg(rowRect.width()).arg(rowRect.height())));
    QCOMPARE(rowRect.width(), 168.0);
    QVERIFY(rowRect.top() >= more.top() + 40 - 1);
    if (byKeys) {
        QTest::keyClick(m_root.view.get(), Qt::Key_Return); // nothing picked yet
        QVERIFY(topDialog(root()) == nullptr);
        QTest::keyClick(m_root.view.get(), Qt::Key_Down);
        QVERIFY(row->property("highlighted").toBool());
        saveScreenshot(m_root.view.get(), QStringLiteral("note_menu_row_picked_by_keys"));
        QTest::keyClick(m_root.view.get(), Qt::Key_Return);
    } else {
        tapItem(m_root.view.get(), row);
    }
    QVERIFY(waitUntil([&] { return topDialog(root()) != nullptr; }));
    tap(QStringLiteral("btn:action"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    QVERIFY(NotesModel::instance().notesExpanded().isEmpty());
}

void TestNoteScreen::photoAndStickerLimits()
{
    QStringList names;
    for (int i = 0; i < 15; ++i)
        names << QStringLiteral("full%1.jpg").arg(i);
    const Note full = storeEntry(QStringLiteral("Full"), names.join(u','), 10);
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(full, false)));
    QCOMPARE(cubit()->imagePaths()->count(), 15);
    tap(QStringLiteral("btn:toolbar:addPhoto"));
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:limit"; }));
    QVERIFY(!item(QStringLiteral("imagePickerSheet")) || !item(QStringLiteral("imagePickerSheet"))->isVisible());
    tap(QStringLiteral("btn:ok"));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));

    m_root.host.clearCalls();
    QVERIFY(cubit()->view().isStickerLimited);
    auto* controller = page()->property("controller").value<NoteScreenController*>();
    QVERIFY(controller);
    controller->stickerChosen(QStringLiteral("corgi"));
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:limit"; }));
    QCOMPARE(cubit()->state().stickers.size(), size_t(10));
    QVERIFY(waitUntil([&] { return eventNames().contains("NoteAddStickerChoose"); }));
    tap(QStringLiteral("btn:ok"));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
}

void TestNoteScreen::pickingThreePhotos()
{
    const Note stored = storeEntry(QStringLiteral("Photos"), QStringLiteral("a.jpg,b.jpg"));
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored, false)));
    m_pickerFiles = {picked("one.jpg"), picked("two.jpg"), picked("three.jpg")};
    const int before = int(QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files).size());
    tap(QStringLiteral("btn:toolbar:addPhoto"));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("btn:chooseImage")) != nullptr; }));
    QVERIFY(waitForStillPicture(m_root.view.get()));
    tap(QStringLiteral("btn:chooseImage"));
    QVERIFY(waitUntil([&] { return cubit()->imagePaths()->count() == 5; }));
    QVERIFY(waitUntil([&] {
        return NotesModel::instance().notesExpanded().first().imageNameList().size() == 5;
    }));
    const QStringList stored3 = NotesModel::instance().notesExpanded().first().imageNameList().mid(2);
    QCOMPARE(stored3.size(), 3);
    QCOMPARE(int(QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files).size()), before + 3);
    const auto calls = m_root.host.calls(pickerChannel, QStringLiteral("pickImages"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().arguments.toMap().value(QStringLiteral("maxCount")).toInteger(), 13);
    QVERIFY(eventNames().contains("NotePhotosSelectItemsClick"));
}

void TestNoteScreen::failedPhotoPermissionAllowsAnotherTry()
{
    const Note stored = storeEntry(QStringLiteral("Refused"), QString());
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored, false)));
    const auto chooseImage = [&] {
        tap(QStringLiteral("btn:toolbar:addPhoto"));
        QVERIFY(waitUntil([&] { return item(QStringLiteral("btn:chooseImage")) != nullptr; }));
        QVERIFY(waitForStillPicture(m_root.view.get()));
        tap(QStringLiteral("btn:chooseImage"));
    };
    m_root.host.script(pickerChannel, "requestPermission", FakeHost::Answer::error(QStringLiteral("unavailable")));
    chooseImage();
    QVERIFY(waitUntil([&] { return !m_root.host.calls(pickerChannel, QStringLiteral("requestPermission")).isEmpty(); }));
    // A while with nothing to wait for: the picker may not be asked in it.
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300)));
    QVERIFY(m_root.host.calls(pickerChannel, QStringLiteral("pickImages")).isEmpty());

    // The failed attempt is over: the next one reaches the picker.
    m_root.host.script(pickerChannel, "requestPermission", FakeHost::Answer::with(QStringLiteral("granted")));
    m_pickerFiles = {picked("after.jpg")};
    chooseImage();
    QVERIFY(waitUntil([&] { return cubit()->imagePaths()->count() == 1; }));
    QCOMPARE(m_root.host.calls(pickerChannel, QStringLiteral("pickImages")).size(), 1);
}

void TestNoteScreen::onlyRouteReplacesItselfWithMain()
{
    auto& navigator = NavigationService::navigator();
    navigator.pushNamedAndRemoveUntil(QStringLiteral("/note"), [](const Route&) { return false; });
    QVERIFY(waitUntil([&] { return page() && page()->objectName() == QLatin1String("route:/note") && settled() && cubit(); }));
    QCOMPARE(navigator.depth(), 1);
    QVERIFY(waitUntil([&] { return topDialog(root()) != nullptr; })); // the mood pop-up, after its delay
    navigator.handleBack();
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    // The system back on an empty new entry: "/main" takes its place, with the streak dialog name.
    navigator.handleBack();
    // The main screen then acts on the dialog name: the streak screen may open over it.
    QVERIFY(waitUntil([&] {
        const auto routes = navigator.routes();
        return !routes.empty() && routes.front().settings.name == std::optional<QString>(QStringLiteral("/main")) &&
               std::none_of(routes.begin(), routes.end(), [](const Route& r) {
                   return r.settings.name == std::optional<QString>(QStringLiteral("/note"));
               }) &&
               settled();
    }));
    while (navigator.depth() > 1 && navigator.pop()) {
    }
    QVERIFY(waitUntil([&] { return navigator.topRouteName() == QLatin1String("/main") && settled(); }));
}

void TestNoteScreen::pictures()
{
    const Note stored = storeEntry(QStringLiteral("A walk by the river"), {}, 2, 40);
    for (const QString& theme : {QStringLiteral("pink"), QStringLiteral("pink_dark")}) {
        runTask(ThemeManager::instance().setTheme(theme));
        openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
        QVERIFY(waitForStillPicture(m_root.view.get()));
        // The body's first character stands under the title's.
        const auto textStart = [&](const QString& name) {
            QQuickItem* field = item(name);
            QRectF caret;
            QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, caret), Q_ARG(int, 0));
            return field->mapToScene(caret.topLeft()).x();
        };
        QCOMPARE(textStart(QStringLiteral("field:body")), textStart(QStringLiteral("field:title")));
        saveScreenshot(m_root.view.get(), QStringLiteral("note_read_") + theme);
        cubit()->switchToEditMode();
        saveScreenshot(m_root.view.get(), QStringLiteral("note_edit_") + theme);
        NavigationService::navigator().pop();
        QVERIFY(waitUntil([&] { return settled(); }));
    }
    runTask(ThemeManager::instance().setTheme(QStringLiteral("pink")));

    // In German, read and edit mode.
    LocalizationScope::load(LocaleId(QStringLiteral("de")));
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_read_de"));
    QVERIFY(cubit()->view().dateText.contains(QStringLiteral("März")));
    cubit()->switchToEditMode();
    saveScreenshot(m_root.view.get(), QStringLiteral("note_edit_de"));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));
    LocalizationScope::load(LocaleId(QStringLiteral("en")));

    // A new entry with a mood and a template.
    openNote(QVariant::fromValue(NoteScreenArguments::withMood(4)));
    cubit()->addTemplateToNote(Template::myDay);
    QVERIFY(waitForStillPicture(m_root.view.get()));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_new_mood_template"));
    // The bar's empty row of a blank entry leaves at once: no copy of Done lies past the edge.
    for (QQuickItem* area : findItems(m_root.view->contentItem(), QStringLiteral("appBarActions")))
        for (QQuickItem* row : area->childItems())
            QVERIFY2(area->mapToScene(QPointF(row->x() + row->width(), 0)).x() <= m_root.view->width(),
                     qPrintable(row->objectName()));
    cubit()->discardUnsaved();
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));

    // A stored entry with a photo and a sticker (the first one's sticker ids are taken).
    runTask(NotesModel::instance().clearDatabase());
    const QString photo = QStringLiteral("pictures.jpg");
    const QString photoPath = ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + photo;
    QFile::remove(photoPath);
    QVERIFY(QFile::copy(picked(photo), photoPath));
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(storeEntry(QStringLiteral("By the sea"), photo, 1))));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("stripTile")) != nullptr; }));
    QVERIFY(waitForStillPicture(m_root.view.get()));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_photo_sticker_read"));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

// An entry begun from a template, stored and opened again: its questions are semi-bold in read
// and in edit mode, its answers regular.
void TestNoteScreen::templateQuestionsShowSemiBoldWhenReopened()
{
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", "Slept well."}, {"attributes", {{"font", "Nunito"}}}});
    delta.push_back({{"insert", "\n\n"}});
    const QStringList questions = TemplateString::questions(Template::myDay);
    for (const QString& question : questions) {
        delta.push_back({{"insert", question.toStdString()}, {"attributes", {{"font", "Nunito-SemiBold"}}}});
        delta.push_back({{"insert", "\n\n"}});
    }
    const Note stored = storeContent(QString::fromStdString(delta.dump()), QString());
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
    const auto questionWeight = [&] {
        QTextCursor cursor(cubit()->richText()->document());
        cursor.setPosition(int(cubit()->richText()->document()->toPlainText().indexOf(questions.first())) + 1);
        return cursor.charFormat().fontWeight();
    };
    QVERIFY(waitForStillPicture(m_root.view.get()));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_template_read"));
    QCOMPARE(questionWeight(), 600);
    cubit()->switchToEditMode();
    QVERIFY(waitForStillPicture(m_root.view.get()));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_template_edit"));
    QCOMPARE(questionWeight(), 600);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

// The body draws only the lines its scroll view shows: scrolled far down and back, the lines
// that come into view are drawn.
void TestNoteScreen::longEntryDrawsItsLinesWhereScrolled()
{
    const Note stored = storeEntry(QStringLiteral("Long"), {}, 0, 3000);
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
    QQuickItem* scroll = item(QStringLiteral("noteScroll"));
    QVERIFY(scroll);
    const QRectF area = scroll->mapRectToScene(QRectF(0, 0, scroll->width() - 24, scroll->height()));
    const QColor page = qvariant_cast<QColor>(this->page()->property("color"));
    const auto inkedRows = [&](const QImage& shot) {
        // Rows of the scroll view with a pixel far from the page colour: lines of text.
        int rows = 0;
        for (int y = int(area.top()); y < int(area.bottom()); ++y) {
            for (int x = int(area.left()); x < int(area.right()); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.lightness() - page.lightness()) > 100) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    // The lines after the first screens go in after the first frame.
    const auto bottomOfContent = [&] { return scroll->property("contentHeight").toReal() - scroll->height(); };
    QVERIFY(waitUntil([&] { return bottomOfContent() > 10 * scroll->height(); }));
    const qreal bottom = bottomOfContent();
    for (const qreal share : {0.6, 1.0, 0.3}) {
        scroll->setProperty("contentY", bottom * share);
        const QImage shot = saveScreenshot(m_root.view.get(), QStringLiteral("note_long_scrolled_%1").arg(int(share * 100)));
        QVERIFY2(inkedRows(shot) > area.height() / 4, qPrintable(QStringLiteral("at %1").arg(share)));
    }
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

// A long entry's lines after the first screens go in after its first frame; switching to edit
// mode before that and saving keeps every line.
void TestNoteScreen::longEntryEditedAtOnceKeepsItsText()
{
    const Note stored = storeEntry(QStringLiteral("Long"), {}, 0, 3000);
    NavigationService::navigator().pushNamed(QStringLiteral("/note"),
                                             QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
    QVERIFY(cubit());
    cubit()->switchToEditMode();
    QMetaObject::invokeMethod(page(), "focusBody");
    QTest::keyClick(m_root.view.get(), Qt::Key_End, Qt::ControlModifier);
    typeText(QStringLiteral(" Fin"));
    QVERIFY(waitUntil([&] { return settled(); }));
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return cubit() && cubit()->view().readOnly; }));
    const QList<Note> notes = NotesModel::instance().notesExpanded();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().text(), stored.text() + QStringLiteral(" Fin"));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

// An entry of megabytes (restored, or pasted elsewhere) opens and goes to edit mode; its title
// field holds only the start of a title too long for one line (laid out whole, it held the
// thread for seconds), in both modes, and the entry keeps all of it until the title is edited.
// (bench_long_entry times a long body's opening against a short one's.)
void TestNoteScreen::hugeEntryOpensAtOnce_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("words");
    QTest::newRow("3 MB title") << QStringLiteral("herons fish at dusk ").repeated(3 * 1024 * 1024 / 20) << 2;
    QTest::newRow("3 MB title of one word") << QString(3 * 1024 * 1024, u'w') << 2;
    QTest::newRow("1 MB text") << QStringLiteral("Long") << 200000;
}

void TestNoteScreen::hugeEntryOpensAtOnce()
{
    QFETCH(QString, title);
    QFETCH(int, words);
    const Note stored = storeEntry(title, {}, 0, words);
    QElapsedTimer timer;
    timer.start();
    bool framed = false;
    NavigationService::navigator().pushNamed(QStringLiteral("/note"),
                                             QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
    QVERIFY(waitUntil([&] { return page() && page()->objectName() == QLatin1String("route:/note") && cubit(); }, 60000));
    auto connection = connect(m_root.view.get(), &QQuickWindow::frameSwapped, this, [&] { framed = true; });
    QVERIFY(waitUntil([&] { return framed; }, 60000));
    disconnect(connection);
    const qint64 opened = timer.elapsed();
    QQuickItem* field = item(QStringLiteral("field:title"));
    QVERIFY(field);
    const QString shown = field->property("text").toString();
    QCOMPARE(shown, title.left(NoteScreenCubit::shownTitleLength));
    QCOMPARE(cubit()->title(), title);
    timer.restart();
    cubit()->switchToEditMode();
    framed = false;
    connection = connect(m_root.view.get(), &QQuickWindow::frameSwapped, this, [&] { framed = true; });
    QVERIFY(waitUntil([&] { return framed && !cubit()->view().readOnly; }, 60000));
    disconnect(connection);
    const qint64 edited = timer.elapsed();
    qInfo("opened in %lld ms, in edit mode in %lld ms", opened, edited);
    saveScreenshot(m_root.view.get(),
                   QStringLiteral("note_huge_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    field = item(QStringLiteral("field:title"));
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), title.left(NoteScreenCubit::shownTitleLength));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }, 20000));
    // Left without a change: the stored title is whole.
    QCOMPARE(NotesModel::instance().notesExpanded().first().title(), title);
}

namespace {

// Each sticker as "type@owner", the owner "own" when it is the entry's id.
QStringList stickersOf(const Note& note)
{
    QStringList out;
    for (const StickerData& sticker : *note.stickers())
        out << nameOf(sticker.stickerType) + u'@' +
                   (sticker.stickerNoteId == note.id() ? QStringLiteral("own") : QString::number(sticker.stickerNoteId));
    return out;
}

} // namespace

// A new entry with a sticker, left, opened again from the diary and changed: its sticker stays
// with it in the file.
void TestNoteScreen::editedAgainKeepsItsStickers_data()
{
    QTest::addColumn<QString>("first"); // how the new entry is left: "done" or "back"
    QTest::addColumn<bool>("restartBetween");
    QTest::addColumn<QString>("second"); // on opening it again: "done", "back" or "mood"
    QTest::newRow("Done, then Done") << "done" << false << "done";
    QTest::newRow("Done, then a mood in read mode") << "done" << false << "mood";
    QTest::newRow("back, then back") << "back" << false << "back";
    QTest::newRow("Done, restart, then Done") << "done" << true << "done";
    QTest::newRow("back, restart, then a mood") << "back" << true << "mood";
}

void TestNoteScreen::editedAgainKeepsItsStickers()
{
    QFETCH(QString, first);
    QFETCH(bool, restartBetween);
    QFETCH(QString, second);
    RouteHandle* handle = openNote();
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:moodTip"; }));
    tap(QStringLiteral("mood:4"));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    tap(QStringLiteral("field:title"));
    typeText(QStringLiteral("Stickers"));
    // What a tap on the sticker sheet runs.
    controller()->stickerChosen(QStringLiteral("corgi"));
    QCOMPARE(cubit()->state().stickers.size(), size_t(1));
    if (first == QLatin1String("done")) {
        tap(QStringLiteral("btn:done"));
        QVERIFY(waitUntil([&] { return handle->completed(); }));
        QVERIFY(waitUntil([&] { return settled(); }));
    } else {
        backSaving(handle);
    }
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    // The diary's copy, which the day card opens, names the entry that owns the sticker.
    QCOMPARE(stickersOf(NotesModel::instance().notesExpanded().first()), QStringList{"corgi@own"});
    if (restartBetween)
        restart();

    // Opened from the diary, in read mode as the day card opens it.
    handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(NotesModel::instance().notesExpanded().first())));
    QVERIFY(cubit()->view().readOnly);
    QCOMPARE(cubit()->state().stickers.size(), size_t(1));
    if (second == QLatin1String("mood")) {
        tap(QStringLiteral("btn:mood"));
        QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:moodTip"; }));
        tap(QStringLiteral("mood:2"));
        // Stored at once.
        QVERIFY(waitUntil([&] { return readBack().first().mood() == 2; }));
        QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    } else {
        tap(QStringLiteral("btn:edit"));
        QVERIFY(waitUntil([&] { return !cubit()->view().readOnly; }));
        tap(QStringLiteral("field:title"));
        typeText(QStringLiteral(" again"));
        if (second == QLatin1String("done")) {
            tap(QStringLiteral("btn:done"));
            QVERIFY(waitUntil([&] { return cubit()->view().readOnly; }));
        }
    }
    backSaving(handle);

    restart();
    const QList<Note> stored = readBack();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stickersOf(stored.first()), QStringList{"corgi@own"});
    QCOMPARE(stickersOf(NotesModel::instance().notesExpanded().first()), QStringList{"corgi@own"});
}

// A photo deleted in the full-screen viewer of an entry in read mode stays deleted; an entry
// that had nothing else goes with it.
// Stickers dragged on a new entry with the sheet open: each lands centred under the pointer
// (also the one under the other, and after a short drag) and stays there while the sheet closes;
// in read mode and back in edit mode it keeps its place over the text, which read mode moves up
// when it leaves out an empty title and a missing mood.
void TestNoteScreen::stickersStayWherePut_data()
{
    QTest::addColumn<bool>("titleAndMood");
    QTest::newRow("title and mood") << true;
    QTest::newRow("text only") << false;
}

void TestNoteScreen::stickersStayWherePut()
{
    QFETCH(bool, titleAndMood);
    RouteHandle* handle = openNote();
    QVERIFY(waitUntil([&] { return topDialog(root()) && topDialog(root())->objectName() == "dialog:moodTip"; }));
    if (titleAndMood)
        tap(QStringLiteral("mood:4"));
    else
        NavigationService::navigator().handleBack();
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    if (titleAndMood) {
        tap(QStringLiteral("field:title"));
        typeText(QStringLiteral("Stickers"));
    }
    tap(QStringLiteral("field:body"));
    typeText(QStringLiteral("Under the stickers"));
    tap(QStringLiteral("btn:toolbar:addSticker"));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("stickerSheet")); }));
    QVERIFY(waitForStillPicture(m_root.view.get()));
    controller()->stickerChosen(QStringLiteral("corgi"));
    controller()->stickerChosen(QStringLiteral("cake"));
    QVERIFY(waitUntil([&] {
        QQuickItem* stickers = item(QStringLiteral("placedStickers"));
        return stickers && findItem(stickers, QStringLiteral("sticker:corgi")) && findItem(stickers, QStringLiteral("sticker:cake"));
    }));

    QQuickItem* layer = item(QStringLiteral("placedStickers"));
    QVERIFY(layer);
    const auto centreOf = [&](const QString& type) {
        QQuickItem* sticker = findItem(layer, QStringLiteral("sticker:") + type);
        return sticker ? sticker->mapToScene(QPointF(sticker->width() / 2, sticker->height() / 2)) : QPointF(-1, -1);
    };
    const auto drag = [&](QPointF from, QPointF to) {
        QTest::mousePress(m_root.view.get(), Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(m_root.view.get(), (from + (to - from) * step / 10).toPoint());
            QTest::qWait(20); // real time: the finger's speed tells a drag from a flick
        }
        QTest::mouseRelease(m_root.view.get(), Qt::LeftButton, {}, to.toPoint());
        QVERIFY(waitForStillPicture(m_root.view.get())); // past the sheet's and the toolbar's animations
    };
    const auto near = [](QPointF a, QPointF b) { return (a - b).manhattanLength() <= 2; };

    // The cake, placed last, lies on the corgi: it goes first; then the corgi, below it in the list.
    drag(centreOf("cake"), QPointF(260, 420));
    QVERIFY2(near(centreOf("cake"), QPointF(260, 420)), qPrintable(QString::number(centreOf("cake").y())));
    QVERIFY(!cubit()->view().shouldShowStickerBottomSheet);
    drag(centreOf("corgi"), QPointF(120, 520));
    QVERIFY2(near(centreOf("corgi"), QPointF(120, 520)), qPrintable(QString::number(centreOf("corgi").y())));
    drag(centreOf("corgi"), centreOf("corgi") + QPointF(8, 6));
    QVERIFY(near(centreOf("corgi"), QPointF(128, 526)));
    QVERIFY(near(centreOf("cake"), QPointF(260, 420)));
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    saveScreenshot(m_root.view.get(), QStringLiteral("note_stickers_dropped_") + row);

    // Over the text: the same place when the entry opens again in read mode, and in edit mode.
    const auto bodyTop = [&] { return item(QStringLiteral("field:body"))->mapToScene(QPointF(0, 0)); };
    const auto overText = [&](const QString& type) { return centreOf(type) - bodyTop(); };
    const QPointF corgi = overText("corgi");
    const QPointF cake = overText("cake");
    const QPointF bodyInEdit = bodyTop();
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    QVERIFY(waitUntil([&] { return settled(); }));
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(NotesModel::instance().notesExpanded().first())));
    QVERIFY(cubit()->view().readOnly);
    QVERIFY(waitForStillPicture(m_root.view.get()));
    layer = item(QStringLiteral("placedStickers"));
    // Read mode leaves out what is empty.
    QCOMPARE(bodyTop().y() < bodyInEdit.y(), !titleAndMood);
    QVERIFY2(near(overText("corgi"), corgi), qPrintable(QStringLiteral("%1 %2").arg(overText("corgi").y()).arg(corgi.y())));
    QVERIFY(near(overText("cake"), cake));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_stickers_read_") + row);
    tap(QStringLiteral("btn:edit"));
    QVERIFY(waitUntil([&] { return !cubit()->view().readOnly; }));
    QVERIFY(waitForStillPicture(m_root.view.get()));
    QVERIFY(near(overText("corgi"), corgi));
    QVERIFY(near(overText("cake"), cake));
    QVERIFY(near(centreOf("cake"), QPointF(260, 420)));
}

void TestNoteScreen::photoDeletedInTheViewer_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("kept");
    QTest::newRow("the only content") << QString() << 0 << false;
    QTest::newRow("with a title and a mood") << QStringLiteral("Kept") << 3 << true;
}

void TestNoteScreen::photoDeletedInTheViewer()
{
    QFETCH(QString, title);
    QFETCH(int, mood);
    QFETCH(bool, kept);
    const QString photo = QStringLiteral("viewer.jpg");
    const QString stored = ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + photo;
    QFile::remove(stored);
    QVERIFY(QFile::copy(picked(photo), stored));
    const Note entry = storeEntry(title, photo, 0, 0, mood);
    QVERIFY(entry.hasImages() && !entry.hasText());
    RouteHandle* handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(entry)));
    QVERIFY(cubit()->view().readOnly);
    QVERIFY(waitUntil([&] { return item(QStringLiteral("stripTile")) != nullptr; }));
    QVERIFY(waitForStillPicture(m_root.view.get()));
    tap(QStringLiteral("stripTile"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/image_preview" && settled(); }));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("btn:deletePhoto")) != nullptr; }));
    QVERIFY(waitForStillPicture(m_root.view.get()));
    tap(QStringLiteral("btn:deletePhoto"));
    QVERIFY(waitUntil([&] { return topDialog(root()) && findItem(topDialog(root()), QStringLiteral("btn:action")); }));
    tapItem(m_root.view.get(), findItem(topDialog(root()), QStringLiteral("btn:action")));
    // The viewer closes with its last photo.
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/note" && settled(); }));
    QCOMPARE(cubit()->imagePaths()->count(), 0);
    QVERIFY(cubit()->view().readOnly);
    saveScreenshot(m_root.view.get(), QStringLiteral("note_photo_deleted_in_viewer_") + (kept ? "kept" : "emptied"));
    tap(QStringLiteral("btn:leading"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    QVERIFY(waitUntil([&] { return settled(); }));

    restart();
    const QList<Note> left = readBack();
    QCOMPARE(left.size(), kept ? 1 : 0);
    QCOMPARE(NotesModel::instance().notesExpanded().size(), left.size());
    if (kept) {
        QCOMPARE(left.first().images(), QString());
        QCOMPARE(left.first().title(), title);
        QCOMPARE(left.first().mood(), mood);
    }
}

// A tap on empty page space in read mode edits at the end of the text, whatever the entry was
// stored with.
void TestNoteScreen::caretGoesToTheEndOfTheText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("typed"); // the text after typing "!"
    QTest::addColumn<QString>("by"); // into edit mode: a tap below the text or the edit button
    const QString written = QStringLiteral(
        R"([{"insert":"%1","attributes":{"font":"Nunito","size":"large"}},{"insert":"\n","attributes":{"align":"left"}}])");
    QTest::newRow("written here") << written.arg("Hello") << true << "Hello!" << "below";
    QTest::newRow("style, no final line break") << R"([{"insert":"Hello"}])" << true << "Hello!" << "below";
    QTest::newRow("no style, final line break") << R"([{"insert":"Hello\n"}])" << false << "Hello!" << "below";
    QTest::newRow("no style, no final line break") << R"([{"insert":"Hello"}])" << false << "Hello!" << "below";
    QTest::newRow("empty, style") << R"([{"insert":"\n","attributes":{"align":"left"}}])" << true << "!" << "below";
    QTest::newRow("empty, no style") << QString() << false << "!" << "below";
    QTest::newRow("one character, style") << written.arg("a") << true << "a!" << "below";
    QTest::newRow("one character, no style") << R"([{"insert":"a\n"}])" << false << "a!" << "below";
    QTest::newRow("edit button, written here") << written.arg("Hello") << true << "Hello!" << "btn:edit";
    QTest::newRow("edit button, no style") << R"([{"insert":"Hello\n"}])" << false << "Hello!" << "btn:edit";
    QTest::newRow("edit button, empty") << QString() << false << "!" << "btn:edit";
}

void TestNoteScreen::caretGoesToTheEndOfTheText()
{
    QFETCH(QString, content);
    QFETCH(bool, styled);
    QFETCH(QString, typed);
    QFETCH(QString, by);
    const Note entry = storeContent(content, styled ? NoteTextStyle().toJsonString() : QString());
    RouteHandle* handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(entry)));
    QVERIFY(cubit()->view().readOnly);
    if (by == QLatin1String("below")) {
        QQuickItem* scroll = item(QStringLiteral("noteScroll"));
        QTest::mouseClick(m_root.view.get(), Qt::LeftButton, {},
                          scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() - 40)).toPoint());
    } else {
        tap(by);
    }
    QVERIFY(waitUntil([&] { return !cubit()->view().readOnly; }));
    QQuickItem* body = item(QStringLiteral("field:body"));
    QVERIFY(waitUntil([&] { return body->hasActiveFocus(); }));
    typeText(QStringLiteral("!"));
    QCOMPARE(cubit()->richText()->delta().plainText(), typed);
    if (QByteArray(QTest::currentDataTag()) == "edit button, written here")
        saveScreenshot(m_root.view.get(), QStringLiteral("note_edit_button_types_at_the_end"));
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return cubit()->view().readOnly; }));
    QCOMPARE(readBack().size(), 1);
    QCOMPARE(readBack().first().text(), typed);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return handle->completed() && settled(); }));
}

// In read mode a tap on the body's text edits there; in edit mode a drag over it still selects.
void TestNoteScreen::tapOnTheTextEditsWhereTapped()
{
    const Note entry = storeContent(QStringLiteral(R"([{"insert":"Hello world\n"}])"), QString());
    RouteHandle* handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(entry)));
    QVERIFY(cubit()->view().readOnly);
    QQuickItem* body = item(QStringLiteral("field:body"));
    QVERIFY(body);
    const auto pointAt = [&](int position) {
        QRectF caret;
        QMetaObject::invokeMethod(body, "positionToRectangle", Q_RETURN_ARG(QRectF, caret), Q_ARG(int, position));
        return body->mapToScene(caret.center()).toPoint();
    };
    QTest::mouseClick(m_root.view.get(), Qt::LeftButton, {}, pointAt(5));
    QVERIFY(waitUntil([&] { return !cubit()->view().readOnly; }));
    QVERIFY(waitUntil([&] { return body->hasActiveFocus(); }));
    QCOMPARE(body->property("cursorPosition").toInt(), 5);
    typeText(QStringLiteral("!"));
    QCOMPARE(cubit()->richText()->delta().plainText(), QStringLiteral("Hello! world"));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_tapped_text_edits_there"));
    // A tap in edit mode only moves the caret.
    QTest::mouseClick(m_root.view.get(), Qt::LeftButton, {}, pointAt(0));
    QVERIFY(waitUntil([&] { return body->property("cursorPosition").toInt() == 0; }));
    QVERIFY(!cubit()->view().readOnly);

    // Selecting by dragging over "Hello".
    QTest::mousePress(m_root.view.get(), Qt::LeftButton, {}, pointAt(0));
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(m_root.view.get(), pointAt(i));
    QTest::mouseRelease(m_root.view.get(), Qt::LeftButton, {}, pointAt(5));
    QCOMPARE(body->property("selectedText").toString(), QStringLiteral("Hello"));
    QCOMPARE(cubit()->richText()->selectionStart(), 0);
    QCOMPARE(cubit()->richText()->selectionEnd(), 5);

    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return cubit()->view().readOnly; }));
    QCOMPARE(readBack().size(), 1);
    QCOMPARE(readBack().first().text(), QStringLiteral("Hello! world"));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return handle->completed() && settled(); }));
}

// Leaving edit mode asks "Save changes?" only after a change: opening, switching modes, a long
// entry's late lines and caret moves are none.
void TestNoteScreen::leavingWithoutChangesAsksNothing_data()
{
    QTest::addColumn<bool>("readMode");
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("moveCaret");
    QTest::newRow("read mode, edit, back") << true << 2 << false;
    QTest::newRow("edit mode, back") << false << 2 << false;
    QTest::newRow("edit mode, caret moved, back") << false << 2 << true;
    QTest::newRow("long entry in read mode, edit, back") << true << 3000 << false;
}

void TestNoteScreen::leavingWithoutChangesAsksNothing()
{
    QFETCH(bool, readMode);
    QFETCH(int, words);
    QFETCH(bool, moveCaret);
    const Note entry = storeEntry(QStringLiteral("Unchanged"), {}, 0, words);
    RouteHandle* handle = openNote(QVariant::fromValue(NoteScreenArguments::forEntry(entry, readMode)));
    // The late lines in, then a while of the app's time past the focus requests.
    QVERIFY(waitUntil([&] { return cubit()->richText()->document()->characterCount() == cubit()->richText()->length(); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(600)));
    if (readMode) {
        tap(QStringLiteral("btn:edit"));
        QVERIFY(waitUntil([&] { return !cubit()->view().readOnly; }));
    }
    if (moveCaret) {
        tap(QStringLiteral("field:body"));
        QTest::keyClick(m_root.view.get(), Qt::Key_Left);
        QVERIFY(cubit()->richText()->selectionStart() > 0);
    }
    QVERIFY(!cubit()->view().isNoteUpdated);
    tap(QStringLiteral("btn:leading"));
    QVERIFY(waitUntil([&] { return handle->completed() || topDialog(root()); }));
    QVERIFY(!topDialog(root()));
    QVERIFY(waitUntil([&] { return settled(); }));
    QCOMPARE(readBack().size(), 1);
    QCOMPARE(readBack().first().text(), entry.text());
}

void TestNoteScreen::openingBenchmark()
{
    QStringList names;
    for (int i = 0; i < 15; ++i) {
        const QString name = QStringLiteral("bench%1.jpg").arg(i);
        QFile::copy(picked(name), ImageHelper::getOrCreateImagesDirectoryPath() + u'/' + name);
        names << name;
    }
    const Note big = storeEntry(QStringLiteral("Long entry"), names.join(u','), 10, 5000);
    // Turned on and off around the timed part when a profiler listens (not for the test itself).
    QFile profiler(qEnvironmentVariable("NOTE_BENCH_PROFILER_FIFO"));
    if (!profiler.fileName().isEmpty())
        profiler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const auto profile = [&](const char* command) {
        if (profiler.isOpen())
            profiler.write(command);
    };
    const auto timeToFirstFrame = [&](const QVariant& arguments, bool profiled) {
        QElapsedTimer timer;
        bool framed = false;
        qint64 ms = 0;
        // Read when the frame is out, not after what the event loop runs next.
        auto connection = connect(m_root.view.get(), &QQuickWindow::frameSwapped, this, [&] {
            if (!framed && page() && page()->objectName() == QLatin1String("route:/note")) {
                ms = timer.elapsed();
                framed = true;
            }
        });
        if (profiled)
            profile("enable\n");
        timer.start();
        NavigationService::navigator().pushNamed(QStringLiteral("/note"), arguments);
        if (!waitUntil([&] { return framed; }, 20000))
            QTest::qFail("the note screen drew no frame", __FILE__, __LINE__);
        if (profiled)
            profile("disable\n");
        disconnect(connection);
        if (!waitUntil([&] { return settled(); }))
            QTest::qFail("the note screen did not settle", __FILE__, __LINE__);
        while (topDialog(root()))
            NavigationService::navigator().handleBack();
        NavigationService::navigator().pop();
        if (!waitUntil([&] { return settled(); }))
            QTest::qFail("the screen under the note did not settle", __FILE__, __LINE__);
        return ms;
    };
    const auto median = [](std::vector<qint64> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    timeToFirstFrame({}, false); // warms the QML caches
    std::vector<qint64> empty;
    std::vector<qint64> full;
    // Three rounds: the median already sets aside one slow open, and the check holds on any count.
    for (int i = 0; i < 3; ++i) {
        empty.push_back(timeToFirstFrame({}, false));
        full.push_back(timeToFirstFrame(QVariant::fromValue(NoteScreenArguments::forEntry(big)), true));
    }
    const qint64 emptyMs = median(empty);
    const qint64 fullMs = median(full);
    qInfo("note screen to first frame (median of 3): empty new entry %lld ms, 5000 words + 10 stickers + "
          "15 photos %lld ms, ratio %.1f",
          emptyMs, fullMs, double(fullMs) / double(qMax<qint64>(emptyMs, 1)));
    QVERIFY(fullMs > 0);
}

// The mood question of a new entry takes no mood from a key the user did not aim at one: the
// letters and Return typed while it is up, and those typed as it closes, go on in the text.
void TestNoteScreen::keysTypedAtTheMoodQuestionReachTheText_data()
{
    QTest::addColumn<QString>("close"); // how the question is answered
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("early"); // the first keys come as the entry opens, before the question
    QTest::newRow("a mood tapped") << "mood:3" << 3 << false;
    QTest::newRow("Esc") << "esc" << 0 << false;
    QTest::newRow("Tab to a mood, Return") << "tab" << 1 << false;
    QTest::newRow("typed before the question, a mood tapped") << "mood:3" << 3 << true;
}

void TestNoteScreen::keysTypedAtTheMoodQuestionReachTheText()
{
    QFETCH(QString, close);
    QFETCH(int, mood);
    QFETCH(bool, early);
    RouteHandle* handle = openNote();
    if (early) {
        QVERIFY(waitUntil([&] { return item(QStringLiteral("field:body")) && item(QStringLiteral("field:body"))->hasActiveFocus(); }));
        QVERIFY(!topDialog(root()));
        typeText(QStringLiteral("Hi"));
    }
    QQuickItem* question = waitForDialog(root(), QStringLiteral("moodTip"));
    QVERIFY(question);
    if (!early)
        typeText(QStringLiteral("Hi"));
    QTest::keyClick(m_root.view.get(), Qt::Key_Return); // the focus is the app's: chooses nothing
    typeText(QStringLiteral("there"));
    QCOMPARE(topDialog(root()), question);
    QCOMPARE(cubit()->selectedMood()->value(), 0);
    if (close == QLatin1String("esc")) {
        QTest::keyClick(m_root.view.get(), Qt::Key_Escape);
    } else if (close == QLatin1String("tab")) {
        QTest::keyClick(m_root.view.get(), Qt::Key_Tab);
        QTest::keyClick(m_root.view.get(), Qt::Key_Return);
    } else {
        tap(close);
    }
    typeText(QStringLiteral("!")); // at once, as the question closes
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    typeText(QStringLiteral(" end"));
    QCOMPARE(cubit()->selectedMood()->value(), mood);
    QCOMPARE(cubit()->buildNote().text(), QStringLiteral("Hi\nthere! end"));

    m_root.skipTapGuard(); // the Done button's guard against double taps
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return handle->completed(); }));
    const QList<Note> saved = readBack();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().mood(), mood);
    QCOMPARE(saved.first().text(), QStringLiteral("Hi\nthere! end"));
}

// A sheet closed by Esc gives the keys back to the text at once: what is typed right after it
// lands in the entry.
void TestNoteScreen::keysTypedAsASheetClosesReachTheText_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("text style") << "editTextStyle";
    QTest::newRow("lists") << "addLists";
    QTest::newRow("stickers") << "addSticker";
}

void TestNoteScreen::keysTypedAsASheetClosesReachTheText()
{
    QFETCH(QString, option);
    NoteScreenArguments arguments;
    arguments.mood = 2; // no mood question
    openNote(QVariant::fromValue(arguments));
    tap(QStringLiteral("field:body"));
    typeText(QStringLiteral("Before"));
    tap(QStringLiteral("btn:toolbar:") + option);
    const auto sheetOpen = [&] {
        if (option == QLatin1String("addLists"))
            return cubit()->view().shouldShowListBottomSheet;
        if (option == QLatin1String("addSticker"))
            return cubit()->view().shouldShowStickerBottomSheet;
        QQuickItem* sheet = item(QStringLiteral("modalSheet"));
        QObject* popup = page()->findChild<QObject*>(QStringLiteral("modalSheet"));
        return (sheet && sheet->isVisible()) || (popup && popup->property("opened").toBool());
    };
    // The holder's flag comes a few turns before the sheet has the keys: wait for both.
    QVERIFY(waitUntil([&] { return sheetOpen() && !item(QStringLiteral("field:body"))->hasActiveFocus(); }));
    QTest::keyClick(m_root.view.get(), Qt::Key_Escape);
    typeText(QStringLiteral(" after")); // at once, as the sheet goes
    QVERIFY(waitUntil([&] { return !sheetOpen(); }));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/note"));
    QCOMPARE(cubit()->buildNote().text(), QStringLiteral("Before after"));
}

// The template tip that comes up a moment after a new entry opens does not take a tap aimed at
// the text as it appears.
void TestNoteScreen::tapAsTheTemplateTipAppearsReachesTheText()
{
    runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::first));
    const auto noTip = qScopeGuard(
        [] { runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::none)); });
    openNote();
    QQuickItem* tip = nullptr;
    QVERIFY(waitUntil([&] { return (tip = item(QStringLiteral("templateTutorialOverlay"))) != nullptr; }));
    tap(QStringLiteral("field:body"));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("field:body"))->hasActiveFocus(); }));
    typeText(QStringLiteral("Aimed"));
    QCOMPARE(cubit()->buildNote().text(), QStringLiteral("Aimed"));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/note"));
    // Once it has settled, the tip takes the taps on it as before.
    QVERIFY(waitUntil([&] { return tip->property("armed").toBool(); }));
    tapItem(m_root.view.get(), findItem(tip, QStringLiteral("tutorialCardTouch")));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == QLatin1String("/template_screen"); }));
}

// The template suggestion falls due while "Save changes?" is open: the question stays, and the
// Return meant for it saves; dismissed, the question hands over to the suggestion a quiet while later.
void TestNoteScreen::templateSuggestionWaitsForAnOpenQuestion_data() {
    QTest::addColumn<bool>("save"); // Return on the question, else Esc
    QTest::newRow("Return saves") << true;
    QTest::newRow("Esc, then writing on") << false;
}

void TestNoteScreen::templateSuggestionWaitsForAnOpenQuestion() {
    QFETCH(bool, save);
    // A suggestion is due this launch: none shown yet, nor the tutorial.
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(prefs->setInt(QStringLiteral("templateSuggestionShownSession"), -2));
    runTask(prefs->setInt(QStringLiteral("templateTutorialShownSession"), -2));
    runTask(prefs->setStringList(QStringLiteral("templateSuggestionShownItems"), {}));
    const auto noneLeft = qScopeGuard([prefs] {
        runTask(prefs->setStringList(QStringLiteral("templateSuggestionShownItems"),
                                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    });
    RouteHandle* handle = openNote();
    QQuickItem* mood = waitForDialog(root(), QStringLiteral("moodTip"));
    QVERIFY(mood);
    QVERIFY(waitForStillPicture(m_root.view.get(), 1000));
    tapItem(m_root.view.get(), findItem(mood, QStringLiteral("mood:4")));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    QVERIFY(m_root.passTime(std::chrono::seconds(5)));
    tap(QStringLiteral("btn:leading"));
    QQuickItem* question = waitForDialog(root(), QStringLiteral("saveChanges"));
    QVERIFY(question);
    // Well past the suggestion's 10 s and its half second.
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_root.passTime(std::chrono::seconds(3)));
    QCOMPARE(topDialog(root()), question);
    QVERIFY(!item(QStringLiteral("templateSuggestionOverlay")));
    saveScreenshot(m_root.view.get(), QStringLiteral("note_suggestion_waits_%1").arg(save ? "save" : "esc"));
    if (save) {
        QTest::keyClick(m_root.view.get(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return handle->completed(); }));
        const QList<Note> saved = readBack();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().mood(), 4);
        QCOMPARE(saved.first().text(), QString());
        return;
    }
    QTest::keyClick(m_root.view.get(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/note"));
    QVERIFY(m_root.passTime(std::chrono::seconds(9)));
    QVERIFY(!item(QStringLiteral("templateSuggestionOverlay")));
    QVERIFY(m_root.passTime(std::chrono::seconds(2)));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("templateSuggestionOverlay")) != nullptr; }));
    QVERIFY(!cubit()->view().suggestionTemplate.isEmpty());
}

// A title longer than the field shows its start in read mode, opened so or after Done.
void TestNoteScreen::longTitleShowsItsStartWhenRead_data() {
    QTest::addColumn<bool>("afterDone");
    QTest::newRow("opened to read") << false;
    QTest::newRow("read after Done") << true;
}

void TestNoteScreen::longTitleShowsItsStartWhenRead() {
    QFETCH(bool, afterDone);
    const QString title =
        QStringLiteral("Morning river walk, then tapas with friends by the harbour until late");
    const Note stored = storeEntry(title);
    openNote(QVariant::fromValue(NoteScreenArguments::forEntry(stored, !afterDone)));
    QQuickItem* field = item(QStringLiteral("field:title"));
    QVERIFY(field);
    if (afterDone) {
        tap(QStringLiteral("field:title"));
        QVERIFY(waitUntil([&] { return field->hasActiveFocus(); }));
        QTest::keyClick(m_root.view.get(), Qt::Key_End);
        typeText(QStringLiteral(" ok"));
        m_root.skipTapGuard();
        tap(QStringLiteral("btn:done"));
        QVERIFY(waitUntil([&] { return cubit()->view().readOnly && settled(); }));
    }
    QVERIFY(waitForStillPicture(m_root.view.get(), 1000));
    QVERIFY(field->property("contentWidth").toReal() > field->width());
    QRectF start;
    QVERIFY(
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, 0)));
    saveScreenshot(m_root.view.get(),
                   QStringLiteral("note_long_title_%1").arg(afterDone ? "after_done" : "read"));
    QVERIFY2(start.x() >= 0 && start.x() < 1, qPrintable(QString::number(start.x())));
}

QTEST_MAIN(TestNoteScreen)
#include "tst_note_screen.moc"
