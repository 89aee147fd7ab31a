// The first run inside the app root over a fresh data folder: welcome → onboarding → main with
// every choice stored; welcome → sign-in → restore from the folder container → main with
// "Welcome back"; a failed restore stays on the sign-in screen; the PIN asked twice; the page
// moves. Pictures of every page go to $DIARY_TEST_OUTPUT as first_run_*.png.
#include "app_models.h"
#include "screen_test.h"
#include "backup/diary_backup_dependencies.h"
#include "daily_reminders/daily_reminder_model.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"
#include "screen_items.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "tst_notes_support.h"
#include "common/view_insets.h"
#include "models/settings_model.h"
#include "first_run/onboarding/onboarding_controller.h"
#include "themes/theme_manager.h"
#include "widgets/pin/pin_controller.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <backup/logic/backup_model.h>
#include <cloud/fault_injecting_container.h>
#include <paths/app_paths.h>
#include <testing/stepped_animations.h>

using namespace diary;
using platform::cloud::FaultInjectingContainer;
using platform::testing::runTask;
using platform::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

Navigator& navigator()
{
    return NavigationService::navigator();
}

// Host scripts and call lookups below all take the channel name as a QString, so it is converted
// once here.
const QString native = QString::fromLatin1(NativeInteraction::channelName);

// Answers true without waiting on anything, so no case depends on the network of the machine that
// runs it.
class Online : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override { co_return true; }
};

// The app's backup dependencies over a folder container that fails on request.
class TestDependencies : public DiaryBackupDependencies {
public:
    // The folder lies under the app root and is the same one prepareStart() deletes. The member
    // keeps the fault-injecting type, because the cases call reset() and failWith() on it, which
    // cloudContainer() hides behind the interface.
    TestDependencies()
        : DiaryBackupDependencies(NotesModel::instance(), NotificationsPlugin::instance(),
                                  AnalyticsService::instance())
        , container(std::make_shared<FaultInjectingContainer>(std::make_shared<platform::cloud::FolderContainer>(
              platform::AppPaths::root() + QStringLiteral("/container"), true)))
    {
    }
    // Hands out the same container at each call: a backup written by one step is found by a later
    // restore, and a failure armed through the member reaches the engine.
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override { return container; }
    backup::InternetConnection& internetConnection() override { return internet; }

    Online internet;
    std::shared_ptr<FaultInjectingContainer> container;
};


// Sorted, so a comparison tests which notes are there and not the order in which the model lists
// them.
QStringList titles()
{
    QStringList out;
    for (const Note& n : NotesModel::instance().notesExpanded())
        out << n.title();
    out.sort();
    return out;
}

} // namespace

class TestFirstRun : public ScreenTest {
    Q_OBJECT
public:
    TestFirstRun() : ScreenTest(QStringLiteral("/welcome")) {}

private Q_SLOTS:

    void onboardingStoresEveryChoice_data();
    void onboardingStoresEveryChoice();
    void pinAskedTwiceAndAFailedWriteKeepsThePage();
    void recoveryEmailByKeysHandsThePinPadItsKeys_data();
    void recoveryEmailByKeysHandsThePinPadItsKeys();
    void backWalksThePagesThenLeaves();
    void signInRestoresTheNewestBackup();
    void failedRestoreStaysOnSignIn();

private:
    void prepareStart() override;
    void initCase() override;
    QQuickWindow* window() const { return m_root.view.get(); }
    QQuickItem* page() const { return currentPage(root()); }
    OnboardingController* flow() const;
    QQuickItem* tabItem(const QString& tab) const;
    void tapIn(QQuickItem* scope, const QString& name);
    void openOnboarding();
    // Waits for the page move to end on `index`.
    void waitForPage(int index);
    void shot(const QString& name);
    void typePin(const QString& digits);
    // Keys typed into the window, where the focus sends them.
    void typeKeys(const char* text) {
        for (; *text; ++text)
            QTest::keyClick(window(), *text);
    }
    QQuickItem* waitForDialog(const QString& name);

    std::shared_ptr<TestDependencies> m_dependencies;
    QString m_size;
};

// The factory is only stored here. m_dependencies stays null until the root calls it, and
// initCase() dereferences the pointer, so the root has to be started between the two. The old
// container folder goes first, so that no backup of an earlier run is found.
void TestFirstRun::prepareStart()
{
    QDir(platform::AppPaths::root() + QStringLiteral("/container")).removeRecursively();
    m_root.firstLaunch = true;
    m_root.backupDependencies = [this] {
        m_dependencies = std::make_shared<TestDependencies>();
        return m_dependencies;
    };
    m_root.host.script(native, "onboardingIsCompleted",
                       platform::testing::FakeHost::Answer::with(QCborValue(nullptr)));
}

// Every case starts as a fresh installation on the welcome screen.
void TestFirstRun::initCase()
{
    // failedRestoreStaysOnSignIn() arms a download failure and never disarms it itself, so each
    // case begins by resetting the container.
    m_dependencies->container->reset();
    auto& prefs = *platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(prefs.setBool("isFirstLaunch", true));
    runTask(appModels().get<SettingsModel>()->setUsername(QString()));
    runTask(appModels().get<SettingsModel>()->setTheme(ThemeManager::defaultTheme()));
    // The service is registered under its interface, while failWrites belongs to the in-memory
    // store, hence the cast. Writes are allowed again before clear() runs, since a case that
    // stopped at a failed check may have left the store refusing them.
    auto store = std::dynamic_pointer_cast<InMemorySecureStore>(
        platform::ServiceLocator::instance().get<SecureStore>());
    if (store)
        store->failWrites = false;
    runTask(appModels().get<SecureAccessModel>()->clear());
    // The reminder goes back to off at 21:00. onboardingStoresEveryChoice() counts on this hour:
    // one tap on the hour's up arrow must give 22.
    appModels().get<DailyReminderModel>()->setReminderSettings(appModels(), false, 21, 0);
    // Skipped when the welcome screen is already the only route, as after the start. Otherwise the
    // predicate answers false for each route, so nothing is kept beneath the new welcome screen
    // and the depth is 1 again.
    if (navigator().depth() != 1 || navigator().topRouteName() != "/welcome")
        navigator().pushNamedAndRemoveUntil("/welcome", [](const Route&) { return false; });
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/welcome" && page() && settled(); }));
    // A row of onboardingStoresEveryChoice() may have left a shorter window and a size suffix. The
    // root item follows the window with a delay, so the size is waited for before a case measures
    // or taps anything.
    m_root.view->resize(390, 844);
    m_size.clear();
    QVERIFY(waitUntil([&] { return root()->width() == 390 && root()->height() == 844; }));
}

// Looked up anew at each call, because every start of the onboarding has its own controller and a
// kept pointer would outlive its route. Gives null while the route is not in the tree;
// openOnboarding() and waitForPage() wait for that to change.
OnboardingController* TestFirstRun::flow() const
{
    QQuickItem* p = findItem(root(), "route:/onboarding");
    return p ? p->property("controller").value<OnboardingController*>() : nullptr;
}

// Several tabs have a button of the same name, such as btn:confirm or btn:skip, so the cases first
// narrow the search to one tab and then look for the button inside it.
QQuickItem* TestFirstRun::tabItem(const QString& tab) const
{
    return findItem(page(), "tab:" + tab);
}

void TestFirstRun::tapIn(QQuickItem* scope, const QString& name)
{
    tapNamed(window(), scope, name);
}

// Needs the welcome screen on top, where the start button is. Waiting for flow() as well means
// that callers can use the controller straight away.
void TestFirstRun::openOnboarding()
{
    tapIn(page(), "btn:getStarted");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/onboarding" && settled() && flow(); }));
}

// The controller's page number changes before the picture does, so both are waited for; a tap
// during the move could miss its button. On a body 390 wide, page 2 is reached at x = -780. The 1
// is added on both sides because qFuzzyCompare() cannot compare with zero, which is the position
// of page 0.
void TestFirstRun::waitForPage(int index)
{
    QVERIFY(waitUntil([&] { return flow() && flow()->page() == index; }));
    QQuickItem* pager = findItem(page(), "pager");
    QQuickItem* body = findItem(page(), "onboardingBody");
    QVERIFY(waitUntil([&] { return qFuzzyCompare(1 + pager->x(), 1 - index * body->width()); }, 2000));
}

// m_size keeps the rows of the data-driven case apart: with "_640" the PIN page becomes
// first_run_pin_640. It is empty in the other cases, which run at one size.
void TestFirstRun::shot(const QString& name)
{
    saveScreenshot(window(), "first_run_" + name + m_size);
}

// Feeds the PIN controller directly, past the keypad and the focus.
// recoveryEmailByKeysHandsThePinPadItsKeys() uses typeKeys() instead, because there the way of the
// keys is the thing tested.
void TestFirstRun::typePin(const QString& digits)
{
    for (const QChar d : digits)
        flow()->pinEntry()->pin()->addSymbol(QString(d));
}

// The leading :: is needed: inside the class the plain name finds this one-argument member, and
// the call with two arguments would not compile.
QQuickItem* TestFirstRun::waitForDialog(const QString& name)
{
    return ::waitForDialog(root(), name);
}

// The controller's limit for a small screen is expected at 650: the first row is above it, the
// other two are below and must show the PIN title in the header.
void TestFirstRun::onboardingStoresEveryChoice_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("390x844") << 844;
    QTest::newRow("390x640") << 640;
    // A phone-sized window on a 1024-pixel screen at twice the scale.
    QTest::newRow("390x500") << 500;
}

void TestFirstRun::onboardingStoresEveryChoice()
{
    QFETCH(int, height);
    m_root.view->resize(390, height);
    m_size = QStringLiteral("_%1").arg(height);
    shot("welcome");
    openOnboarding();
    QCOMPARE(flow()->smallScreen(), height < 650);

    // Name: blanks alone do not confirm; the name is typed into the field.
    QQuickItem* field = findItem(tabItem("name"), "field:name");
    QVERIFY(field);
    flow()->setName("   ");
    QVERIFY(!flow()->nameConfirmEnabled());
    // The spaces around the name are deliberate: the tips title and the stored user name are later
    // expected to be plain "Ada", so the flow has to trim it.
    flow()->setName("  Ada ");
    QVERIFY(flow()->nameConfirmEnabled());
    shot("name");
    tapIn(tabItem("name"), "btn:confirm");
    waitForPage(1);

    // Theme: the carousel starts on the current theme; another card is chosen.
    QQuickItem* carousel = findItem(tabItem("theme"), "themeCarousel");
    QVERIFY(carousel);
    const QString current = ThemeManager::instance().theme().toString();
    QCOMPARE(flow()->chosenTheme(), current);
    QCOMPARE(carousel->property("currentIndex").toInt(), flow()->startThemeIndex());
    shot("theme");
    // The carousel is advanced by its own method. Its index is read and handed to the controller
    // only once the picture stands still, so the choice compared below belongs to the card it came
    // to rest on.
    QMetaObject::invokeMethod(carousel, "incrementCurrentIndex");
    QVERIFY(waitForStillPicture(window()));
    flow()->themeSettled(carousel->property("currentIndex").toInt());
    const QString chosen = flow()->chosenTheme();
    QVERIFY(chosen != current);
    QCOMPARE(ThemeManager::instance().theme().toString(), current); // applied only at the finish
    tapIn(tabItem("theme"), "btn:confirm");
    waitForPage(2);

    // Reminder: one hour later, confirmed, turns the reminder on.
    tapIn(tabItem("reminder"), "picker:hour:up");
    shot("reminder");
    tapIn(tabItem("reminder"), "btn:confirm");
    waitForPage(3);
    // Unlike the theme, the reminder takes effect at its own confirm button, so the model is
    // checked here, before the flow is finished. The hour is the 21 set by initCase() plus the one
    // tap.
    auto* reminder = appModels().get<DailyReminderModel>();
    QVERIFY(reminder->isReminderEnabled());
    QCOMPARE(reminder->reminderHour(), 22);

    // PIN: the header carries the title on a small screen only.
    QCOMPARE(flow()->headerTitle(), height < 650 ? QStringLiteral("Password (PIN)") : QString());
    QCOMPARE(textOf(findItem(page(), "headerTitle")), flow()->headerTitle());
    QVERIFY(!flow()->keyboardResize());
    QCOMPARE(textOf(findItem(tabItem("pin"), "pinTitle")), QStringLiteral("Set up PIN"));
    shot("pin");
    // The keypad keeps keys a click can hit, one row under the other; a short window scrolls.
    QQuickItem* keyOne = findItem(tabItem("pin"), "pinKey1");
    QQuickItem* keyFour = findItem(tabItem("pin"), "pinKey4");
    QVERIFY(keyOne && keyFour);
    QVERIFY2(keyOne->height() >= 40, qPrintable(QString::number(keyOne->height())));
    // Both edges are mapped to the scene, since item coordinates are relative to each key's
    // parent. The top of key 4 may lie at most half a pixel above the bottom of key 1, which
    // leaves room for rounding but not for overlapping rows.
    QVERIFY(keyFour->mapToScene(QPointF(0, 0)).y() >= keyOne->mapToScene(QPointF(0, keyOne->height())).y() - 0.5);
    // The first four digits only move the pad on to its second question and must not count as
    // confirmed; the same four digits again do.
    typePin("1357");
    QVERIFY(waitUntil([&] { return textOf(findItem(tabItem("pin"), "pinTitle")) == "Confirm PIN"; }));
    QVERIFY(!flow()->pinEntry()->confirmed());
    typePin("1357");
    QVERIFY(flow()->pinEntry()->confirmed());
    // The recovery e-mail through its dialog.
    tapIn(tabItem("pin"), "btn:recoveryEmail");
    QQuickItem* dialog = waitForDialog("textInput");
    QVERIFY(dialog);
    QQuickItem* input = findItem(dialog, "field:text");
    QVERIFY(input);
    // The text is set as a property here; real key presses into this dialog have a case of their
    // own.
    input->setProperty("text", "ada@example.org");
    shot("email_dialog");
    tapIn(dialog, "btn:save");
    QVERIFY(waitUntil([&] { return flow()->recoveryEmail() == "ada@example.org"; }));
    QTRY_VERIFY(!topDialog(root()));
    QCOMPARE(textOf(findItem(tabItem("pin"), "btn:recoveryEmail")), QStringLiteral("ada@example.org"));
    QQuickItem* pinTab = tabItem("pin");
    // In a short window the confirm button can lie below the visible part, where a tap would not
    // reach it, so the tab is scrolled to its end. Content 700 high in a tab of 450 gives 250;
    // content that fits would give a negative offset, which is raised to 0.
    pinTab->setProperty("contentY", std::max<qreal>(0, pinTab->property("contentHeight").toReal() - pinTab->height()));
    QVERIFY(waitForStillPicture(window()));
    tapIn(tabItem("pin"), "btn:confirm");
    waitForPage(4);

    // Tips: the name in the title; "Got it!" finishes.
    QCOMPARE(textOf(findItem(tabItem("tips"), "tipsTitle")), QStringLiteral("Welcome to your Diary, Ada!"));
    shot("tips");
    tapIn(tabItem("tips"), "btn:gotIt");
    // The finish stores all choices before it changes the route, hence the longer wait. A depth of
    // 1 then proves that neither the welcome screen nor the onboarding is left to go back to.
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && settled(); }, 10000));
    QCOMPARE(navigator().depth(), 1);
    QCOMPARE(page()->property("isFromOnboarding").toBool(), true);
    // The host call may be recorded after the route has changed, so it is waited for and not read
    // at once.
    QVERIFY(waitUntil([&] { return !m_root.host.calls(native, "onboardingIsCompleted").isEmpty(); }));
    shot("main");

    auto* settings = appModels().get<SettingsModel>();
    QCOMPARE(settings->username(), QStringLiteral("Ada"));
    QVERIFY(!settings->isFirstLaunch());
    QCOMPARE(settings->currentTheme().toString(), chosen);
    auto* secure = appModels().get<SecureAccessModel>();
    QCOMPARE(secure->pin(), QStringLiteral("1357"));
    QCOMPARE(secure->pinRecoveryEmail(), QStringLiteral("ada@example.org"));
    const auto secureCalls = m_root.host.calls(native, "setWindowSecureAttribute");
    QVERIFY(!secureCalls.isEmpty());

    // The lists are compared whole, so order and repeats count: OnboardingReminderOpen has to come
    // twice in a row. The theme event carries the name of the card chosen above, not of the theme
    // that was active then.
    QStringList expected{"OnboardingNameOpen", "OnboardingNameConfirm", "OnboardingThemeOpen",
                         "OnboardingThemeConfirm theme=" + chosen, "OnboardingReminderOpen",
                         "OnboardingReminderOpen", "OnboardingPinOpen", "OnboardingSetEmailClick",
                         "OnboardingSetEmailFormShow", "OnboardingSetEmailFormSave",
                         "OnboardingPinConfirm type=recovery", "OnboardingWelcomeOpen",
                         "OnboardingWelcomeConfirm", "OnboardingMainScreenOpen"};
    QStringList onboarding;
    // Events of other features may fall in between and are left out, so that they cannot break the
    // comparison.
    for (const QString& e : m_root.trackedEvents())
        if (e.startsWith("Onboarding"))
            onboarding << e;
    QCOMPARE(onboarding, expected);
}

// The recovery e-mail dialog of the PIN page saves on Return; the digits typed then go to the
// PIN pad, however the dialog was opened.
void TestFirstRun::recoveryEmailByKeysHandsThePinPadItsKeys_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("link clicked") << false;
    QTest::newRow("link pressed by Space") << true;
}

void TestFirstRun::recoveryEmailByKeysHandsThePinPadItsKeys()
{
    QFETCH(bool, byKeyboard);
    openOnboarding();
    for (const char* skip : {"name", "theme", "reminder"}) {
        // Read before the tap, because the tap may already change the controller's page, and the
        // target would then be one too far.
        const int next = flow()->page() + 1;
        tapIn(tabItem(skip), "btn:skip");
        waitForPage(next);
    }
    QQuickItem* link = findItem(tabItem("pin"), "btn:recoveryEmail");
    QVERIFY(link);
    if (byKeyboard) {
        // The link's first child is the item that takes the focus. value(0) gives null for a link
        // without children, which the check below catches. The focus is set with the Tab reason,
        // as if the user had reached the link by keyboard, and Space then presses it.
        QQuickItem* ring = link->childItems().value(0);
        QVERIFY(ring && ring->activeFocusOnTab());
        ring->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Space);
    } else {
        tapIn(tabItem("pin"), "btn:recoveryEmail");
    }
    QQuickItem* dialog = waitForDialog("textInput");
    QVERIFY(dialog);
    QQuickItem* field = findItem(dialog, "field:text");
    // Keys go to whatever has the focus, so typing has to wait until the focus is on an item
    // inside the field. Sent earlier, the first letters would be lost to the page behind the
    // dialog.
    QVERIFY(waitUntil(
        [&] { return window()->activeFocusItem() && field->isAncestorOf(window()->activeFocusItem()); }));
    typeKeys("ada@example.org");
    QTest::keyClick(window(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return flow()->recoveryEmail() == "ada@example.org"; }));
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    platform::testing::drainEvents(); // the turn in which the closed dialog hands the focus back
    // Nothing gives the pad the focus here: the digits arrive only if closing the dialog has
    // handed it back. The title is the proof, as it changes once four digits are in.
    typeKeys("2468");
    QVERIFY(waitUntil([&] { return textOf(findItem(tabItem("pin"), "pinTitle")) == "Confirm PIN"; }));
    typeKeys("2468");
    QVERIFY(flow()->pinEntry()->confirmed());
}

void TestFirstRun::pinAskedTwiceAndAFailedWriteKeepsThePage()
{
    openOnboarding();
    for (const char* skip : {"name", "theme", "reminder"}) {
        const int next = flow()->page() + 1;
        tapIn(tabItem(skip), "btn:skip");
        waitForPage(next);
    }
    QCOMPARE(flow()->page(), 3);
    // A mistyped confirmation: the failure toast, the dots clear, the first PIN is kept.
    typePin("2468");
    QVERIFY(waitUntil([&] { return textOf(findItem(tabItem("pin"), "pinTitle")) == "Confirm PIN"; }));
    typePin("2469");
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") != nullptr; }));
    QVERIFY(waitUntil([&] { return flow()->pinEntry()->pin()->length() == 0; }));
    QVERIFY(!flow()->pinEntry()->confirmed());
    // One correct entry is enough to confirm, which shows that the first PIN outlived the mistake.
    // Had it been dropped, these digits would count as a new first entry and confirmed() would
    // stay false.
    typePin("2468");
    QVERIFY(flow()->pinEntry()->confirmed());
    tapIn(tabItem("pin"), "btn:confirm");
    waitForPage(4);

    // The secure store refuses the PIN: back on the PIN page, nothing stored, still first launch.
    auto store = std::dynamic_pointer_cast<InMemorySecureStore>(
        platform::ServiceLocator::instance().get<SecureStore>());
    QVERIFY(store);
    store->failWrites = true;
    tapIn(tabItem("tips"), "btn:gotIt");
    // The page number alone would not do: the flow must also have left its finishing state, or the
    // next attempt to finish would begin while this one is still running.
    QVERIFY(waitUntil([&] { return flow()->page() == 3 && !flow()->finishing(); }, 5000));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/onboarding"));
    QVERIFY(appModels().get<SettingsModel>()->isFirstLaunch());
    QVERIFY(appModels().get<SecureAccessModel>()->pin().isEmpty());
    // onboardingStoresEveryChoice() makes this same host call, so the check needs a call record
    // that starts empty for each case.
    QVERIFY(m_root.host.calls(native, "onboardingIsCompleted").isEmpty());
    store->failWrites = false;

    // Skipping the PIN now finishes without one.
    waitForPage(3);
    tapIn(tabItem("pin"), "btn:skip");
    waitForPage(4);
    tapIn(tabItem("tips"), "btn:gotIt");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main"; }, 10000));
    QVERIFY(appModels().get<SecureAccessModel>()->pin().isEmpty());
    QVERIFY(!appModels().get<SettingsModel>()->isFirstLaunch());
    QCOMPARE(appModels().get<SettingsModel>()->username(), QString());
}

void TestFirstRun::backWalksThePagesThenLeaves()
{
    openOnboarding();
    flow()->setName("Bo");
    tapIn(tabItem("name"), "btn:confirm");
    waitForPage(1);
    // The move follows the 400 ms curve, on a stepped clock: halfway through time, well past
    // halfway in distance.
    QQuickItem* pager = findItem(page(), "pager");
    QQuickItem* body = findItem(page(), "onboardingBody");
    // The way from page 1 to page 2 as a fraction. With a body 390 wide, x = -390 gives 0, x =
    // -585 gives 0.5 and x = -780 gives 1.
    const auto moved = [&] { return (-pager->x() - body->width()) / body->width(); };
    {
        // The stepped clock lives in this block only, so waitForPage() below runs without it.
        platform::testing::SteppedAnimations clock;
        tapIn(tabItem("theme"), "btn:skip");
        // The move begins some turns after the tap, so the clock advances by single milliseconds
        // until the pager has left its place. From there 1 + 199 ms is half of the 400, and the
        // last 200 ms must end exactly on the page.
        QVERIFY(waitUntil([&] {
            clock.step(1ms);
            return moved() > 0;
        }));
        clock.step(199ms);
        const double halfway = moved();
        // An even movement would be at 0.5 here and a jump at 1.0; the bounds rule out both.
        QVERIFY2(halfway > 0.6 && halfway < 1.0, qPrintable(QString::number(halfway)));
        clock.step(200ms);
        QCOMPARE(moved(), 1.0);
    }
    waitForPage(2);
    // The keyboard stand-in lifts the content of every page but the PIN page.
    ViewInsets::fromLocator()->setKeyboardInset(300);
    QCOMPARE(body->height(), page()->height() - findItem(page(), "onboardingHeader")->height() - 300);
    ViewInsets::fromLocator()->setKeyboardInset(0);

    // Back (the gesture) goes one page back and keeps the name.
    QVERIFY(navigator().handleBack());
    waitForPage(1);
    QVERIFY(navigator().handleBack());
    waitForPage(0);
    QCOMPARE(textOf(findItem(tabItem("name"), "field:name")), QStringLiteral("Bo"));
    // On the first page it leaves for the welcome screen; a new start is fresh.
    tapIn(page(), "btn:back");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/welcome" && settled(); }));
    openOnboarding();
    QCOMPARE(flow()->name(), QString());
    // The welcome screen's back never pops it: the host's exit screen opens.
    navigator().pop();
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/welcome" && settled(); }));
    m_root.host.clearCalls();
    navigator().handleBack();
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/welcome"));
    QVERIFY(waitUntil([&] { return !m_root.host.calls(native, "openExitScreen").isEmpty(); }));
}

void TestFirstRun::signInRestoresTheNewestBackup()
{
    // A diary backed up earlier, then a fresh installation.
    runTask(NotesModel::instance().replaceWith({notes_test::note(1, 1'760'000'000'000, QStringLiteral("first")),
                                                notes_test::note(2, 1'760'090'000'000, QStringLiteral("second"))}));
    auto& model = *appModels().get<backup::BackupModel>();
    runTask(model.backupData());
    // The diary is emptied after the backup, and the check that follows proves it, so the two
    // titles found at the end can only have come out of the container.
    runTask(NotesModel::instance().replaceWith({}));
    QVERIFY(titles().isEmpty());

    shot("welcome_again");
    tapIn(page(), "btn:logInAndRestore");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/sign_in" && settled(); }));
    shot("sign_in");
    // The button has the same name on the welcome and the sign-in screen. page() is the current
    // one, so the wait for the settled sign-in route is what makes this tap start the restore and
    // not press the first button again.
    tapIn(page(), "btn:logInAndRestore");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && settled(); }, 10000));
    QCOMPARE(navigator().depth(), 1);
    QCOMPARE(page()->property("shouldShowWelcomeBack").toBool(), true);
    QVERIFY(waitUntil([&] { return textOf(findItem(findItem(root(), "toast:success"), "toastText")) == "Welcome back"; }, 5000));
    shot("restored_main");
    QCOMPARE(titles(), (QStringList{"first", "second"}));
    QVERIFY(!appModels().get<SettingsModel>()->isFirstLaunch());
    // The opposite of the onboarding's finish: a restore ends the first launch without telling the
    // host that an onboarding was completed.
    QVERIFY(m_root.host.calls(native, "onboardingIsCompleted").isEmpty());
    QCOMPARE(appModels().get<SettingsModel>()->username(), QString());
    const QStringList events = m_root.trackedEvents();
    const QStringList expected{"OnboardingSignInClick", "OnboardingSignInShow", "OnboardingSignInRestoreClick",
                               "OnboardingMainScreenOpen"};
    QStringList ours;
    for (const QString& e : events)
        if (expected.contains(e))
            ours << e;
    QCOMPARE(ours, expected);
}

void TestFirstRun::failedRestoreStaysOnSignIn()
{
    auto& model = *appModels().get<backup::BackupModel>();
    // A failing download needs a backup to fetch. One left by an earlier case will do; otherwise
    // it is made now, before the failure is armed.
    if (!model.hasBackups())
        runTask(model.backupData());
    m_dependencies->container->failWith(QStringLiteral("E_NAT"), QStringLiteral("injected"), {},
                                        FaultInjectingContainer::Download);
    tapIn(page(), "btn:logInAndRestore");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/sign_in" && settled(); }));
    tapIn(page(), "btn:logInAndRestore");
    QQuickItem* dialog = waitForDialog("backupFail");
    QVERIFY(dialog);
    shot("sign_in_failed");
    tapIn(dialog, "btn:ok");
    QTRY_VERIFY(!topDialog(root()));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: the page may not change in it
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/sign_in"));
    QVERIFY(appModels().get<SettingsModel>()->isFirstLaunch());
    // After a failed restore the model is expected to come to rest in the success state, not to
    // hold on to the failure.
    QTRY_COMPARE(model.processState(), backup::BackupProcessState::success);
    // Back with the header's button: the event, then the welcome screen.
    m_root.host.clearCalls();
    tapIn(page(), "btn:back");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/welcome"; }));
    QVERIFY(m_root.trackedEvents().contains("OnboardingSignInBack"));
}

QTEST_MAIN(TestFirstRun)
#include "tst_first_run.moc"
