// The note screen and the entries it may not be able to open, inside the running app root:
// stored styles and backgrounds this version cannot read open with what can be read and stay
// as stored; whatever fails while the screen is made, it says so once, stores nothing, leaves
// no page half made and lets the user leave; the app then ends cleanly (the base ends it after
// the last case).
// Saves open_failure_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "navigation/navigator.h"
#include "navigation/page_stack.h"
#include "navigation/route_arguments.h"
#include "note_screen_cubit.h"
#include "repository/note_photo_files.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "screen_test.h"
#include "service/templates/templates_model.h"
#include "streak/streak_service.h"

#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>
#include <locator/service_locator.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString defaultStyle = NoteTextStyle().toJsonString();

// A photo folder that cannot name a photo while `failing`: a reader on the way into the screen
// fails. The feed under the screen names photos too, before and after.
class FailingPhotoFiles : public NotePhotoFiles {
public:
    QString imagePath(const QString& name) const override {
        if (failing)
            throw std::runtime_error("the photo folder is gone");
        return NotePhotoFiles::imagePath(name);
    }
    bool failing = false;
};

} // namespace

class TestNoteOpenFailure : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void storedValueOpensAndStaysAsStored_data();
    void storedValueOpensAndStaysAsStored();
    void failedOpeningSaysSoOnceAndIsLeft_data();
    void failedOpeningSaysSoOnceAndIsLeft();

private:
    void started() override;
    void initCase() override;

    QQuickItem* page() const { return currentPage(root()); }
    NoteScreenCubit* cubit() const { return pageCubit<NoteScreenCubit>(); }
    bool routeIsNote() const {
        return page() && page()->objectName() == QLatin1String("route:/note") && settled();
    }
    // A tap on the item once it stands inside the window (the header's action rows slide in).
    void tap(const QString& name) {
        QVERIFY2(waitUntil([&] {
                     QQuickItem* target = item(name);
                     return target &&
                            target->mapRectToScene(target->boundingRect()).right() <= view()->width();
                 }),
                 qPrintable(name));
        tapItem(view(), item(name));
    }
    // Stored as the diary file would hold it after a restore or a later version's save.
    Note storeEntry(const QString& style, const QString& background, const QString& images = {});
    RouteHandle* openEntry(const Note& note);
    QList<Note> readBack() const {
        auto store = std::make_shared<SQLiteDatabaseProvider>();
        runTask(store->initializeDatabase());
        return runTask(store->getNotes());
    }
    // Every page the stack made is one of its pages: none is left half made beside them.
    bool noPageHalfMade() const {
        for (PageStack* stack : root()->findChildren<PageStack*>())
            if (stack->childItems().size() != stack->depth())
                return false;
        return true;
    }
};

void TestNoteOpenFailure::started() {
    runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::none));
}

void TestNoteOpenFailure::initCase() {
    runTask(NotesModel::instance().clearDatabase());
}

Note TestNoteOpenFailure::storeEntry(const QString& style, const QString& background, const QString& images) {
    const qint64 at = QDateTime(QDate(2024, 3, 4), QTime(9, 30)).toSecsSinceEpoch();
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", "Bold words"}, {"attributes", {{"bold", true}}}});
    delta.push_back({{"insert", " and plain words after them\n"}});
    const Note note(NoteFields{.id = -1,
                               .dateTimeKey = at,
                               .creationDateTimeKey = at,
                               .mood = 3,
                               .title = QStringLiteral("Odd entry"),
                               .content = QString::fromStdString(delta.dump()),
                               .images = images,
                               .style = style,
                               .background = background,
                               .shouldUpdateStickerPosition = false});
    return note.copyWith({.id = runTask(NotesModel::instance().addNote(note))});
}

RouteHandle* TestNoteOpenFailure::openEntry(const Note& note) {
    RouteHandle* handle = NavigationService::navigator().open(
        QStringLiteral("/note"), QVariant::fromValue(NoteScreenArguments::forEntry(note)));
    handle->setParent(this);
    return handle;
}

void TestNoteOpenFailure::storedValueOpensAndStaysAsStored_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("shown"); // the background the page shows
    QTest::newRow("style, a number") << "12"
                                     << "empty"
                                     << "empty";
    QTest::newRow("style, a list where a name belongs") << R"({"font":[1]})"
                                                        << "empty"
                                                        << "empty";
    QTest::newRow("style, a later version's size")
        << R"({"alignmentType":"center","fontSizeType":"h4","fontStyleType":"base","textColorType":"red"})"
        << "orange"
        << "orange";
    QTest::newRow("background, no name") << defaultStyle << "garbage{"
                                         << "empty";
    QTest::newRow("background, a later version's") << defaultStyle << "aurora"
                                                   << "empty";
}

// Opened with what this version can read, the entry takes what the user writes; a value the
// user did not change keeps its stored text.
void TestNoteOpenFailure::storedValueOpensAndStaysAsStored() {
    QFETCH(QString, style);
    QFETCH(QString, background);
    QFETCH(QString, shown);
    const Note stored = storeEntry(style, background);
    RouteHandle* handle = openEntry(stored);
    QVERIFY(waitUntil([&] { return routeIsNote() && cubit(); }));
    QVERIFY(!cubit()->view().openFailed);
    QCOMPARE(cubit()->view().backgroundName, shown);
    QCOMPARE(cubit()->buildNote().text(), QStringLiteral("Bold words and plain words after them"));
    QVERIFY(!topDialog(root()));
    QVERIFY(noPageHalfMade());
    if (QTest::currentDataTag() == QLatin1String("background, a later version's"))
        saveScreenshot(view(), QStringLiteral("open_failure_later_background"));

    tap(QStringLiteral("btn:edit"));
    QVERIFY(waitUntil(
        [&] { return !cubit()->view().readOnly && item(QStringLiteral("field:body"))->hasActiveFocus(); }));
    for (const char c : std::string(" Sea."))
        QTest::keyClick(view(), c);
    m_root.skipTapGuard();
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return cubit() && cubit()->view().readOnly; }));
    QVERIFY(!topDialog(root()));
    const QList<Note> saved = readBack();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().text(), QStringLiteral("Bold words and plain words after them Sea."));
    QCOMPARE(saved.first().style(), style);
    QCOMPARE(saved.first().background(), background);
    QVERIFY(!handle->completed());
}

void TestNoteOpenFailure::failedOpeningSaysSoOnceAndIsLeft_data() {
    QTest::addColumn<QString>("fault"); // "reader": a reader fails; "holder": no state holder is made
    QTest::addColumn<QString>("leave"); // "ok" on the message, or the system "back"
    QTest::addColumn<QString>("cause"); // what the message names
    QTest::newRow("a reader fails, OK") << "reader"
                                        << "ok"
                                        << "the photo folder is gone";
    QTest::newRow("a reader fails, back") << "reader"
                                          << "back"
                                          << "the photo folder is gone";
    QTest::newRow("no state holder") << "holder"
                                     << "ok"
                                     << "StreakService";
}

void TestNoteOpenFailure::failedOpeningSaysSoOnceAndIsLeft() {
    QFETCH(QString, fault);
    QFETCH(QString, leave);
    QFETCH(QString, cause);
    const Note stored = storeEntry(defaultStyle, QStringLiteral("empty"), QStringLiteral("a.jpg"));
    platform::testing::drainEvents(); // the feed has drawn it
    auto& locator = platform::ServiceLocator::instance();
    const auto faultGone = qScopeGuard([&] {
        NotePhotoFiles::install(std::make_shared<NotePhotoFiles>());
        locator.registerFactory<NoteScreenCubit>(
            [] {
                return std::make_shared<NoteScreenCubit>(
                    platform::ServiceLocator::instance().get<StreakService>());
            },
            "NoteScreenCubit");
    });
    const auto photoFiles = std::make_shared<FailingPhotoFiles>();
    NotePhotoFiles::install(photoFiles);
    if (fault == QLatin1String("reader"))
        photoFiles->failing = true;
    else
        locator.registerFactory<NoteScreenCubit>(
            []() -> std::shared_ptr<NoteScreenCubit> {
                throw platform::UnregisteredServiceError("diary::StreakService");
            },
            "NoteScreenCubit");
    m_root.host.clearCalls();

    RouteHandle* handle = openEntry(stored);
    QQuickItem* message = waitForDialog(root(), QStringLiteral("entryNotOpened"));
    QVERIFY(message);
    photoFiles->failing = false;
    const QString said = textOf(findItem(message, QStringLiteral("dialogText")));
    QVERIFY2(said.contains(cause) && said.contains(QStringLiteral("as it is")), qPrintable(said));
    saveScreenshot(view(), QStringLiteral("open_failure_message_") + fault);
    // Once: not the generic failure toast as well.
    QVERIFY(m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).isEmpty());
    QVERIFY(noPageHalfMade());
    QVERIFY(cubit());
    QVERIFY(cubit()->view().openFailed && cubit()->view().readOnly);
    // Nothing of the entry to change, and no Done that would show unsaved text as saved.
    QVERIFY(waitUntil([&] {
        return !item(QStringLiteral("btn:edit")) && !item(QStringLiteral("btn:done")) &&
               !item(QStringLiteral("btn:more"));
    }));
    cubit()->onEditButtonTap();
    QVERIFY(cubit()->view().readOnly);
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(cubit()->onDoneButtonTap({})));
    QVERIFY(!m_root.trackedEventNames().contains(QStringLiteral("NoteSaveClick")));

    if (leave == QLatin1String("ok"))
        tapItem(view(), findItem(message, QStringLiteral("btn:ok")));
    else
        QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return handle->completed() && settled() && !topDialog(root()); }));
    QCOMPARE(page()->objectName(), QStringLiteral("route:/main"));
    QVERIFY(noPageHalfMade());
    // Told once, and the entry is in the diary as it was.
    QCOMPARE(m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).size(), 0);
    const QList<Note> kept = readBack();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().toMap().dump(), stored.toMap().dump());
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
}

QTEST_MAIN(TestNoteOpenFailure)
#include "tst_note_open_failure.moc"
