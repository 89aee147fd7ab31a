// The app driven by the keyboard alone, inside the running app root: a first run, an entry with a
// mood written and saved, the settings opened and left. Tab moves the focus with a visible mark,
// Return and Space press, the arrows move within groups. Pictures go to $DIARY_TEST_OUTPUT as
// keyboard_*.png.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include <paths/app_paths.h>
#include "navigation/navigator.h"
#include "repository/notes_model.h"
#include "models/settings_model.h"
#include "first_run/onboarding/onboarding_controller.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {
Navigator& navigator()
{
    return NavigationService::navigator();
}
const QString native = QString::fromLatin1(NativeInteraction::channelName);

// The item or its nearest ancestor named `name`.
QQuickItem* namedAncestor(QQuickItem* item, const QString& name)
{
    for (; item; item = item->parentItem())
        if (item->objectName() == name)
            return item;
    return nullptr;
}
} // namespace

class TestKeyboardJourney : public ScreenTest {
    Q_OBJECT
public:
    TestKeyboardJourney() : ScreenTest(QStringLiteral("/welcome")) {}

private Q_SLOTS:
    void firstRunEntryAndSettings();

private:
    void prepareStart() override
    {
        // A first run starts on an empty diary; the test's data folder outlives the program.
        QDir(platform::AppPaths::databases()).removeRecursively();
        m_root.firstLaunch = true;
        m_root.host.script(native, "onboardingIsCompleted",
                           platform::testing::FakeHost::Answer::with(QCborValue(nullptr)));
    }
    QQuickItem* focused() const { return view()->activeFocusItem(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view(), k, m); }
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(view(), c.toLatin1());
    }
    // Presses Tab until the focus is on the item named `name` (or inside it); false after a
    // round that never got there.
    bool tabTo(const QString& name, int most = 60)
    {
        for (int i = 0; i < most; ++i) {
            if (namedAncestor(focused(), name))
                return true;
            key(Qt::Key_Tab);
        }
        return namedAncestor(focused(), name) != nullptr;
    }
    // The focus mark of the focused control shows.
    bool markShown() const
    {
        QQuickItem* item = focused();
        QQuickItem* mark = item ? findItem(item, QStringLiteral("focusMark")) : nullptr;
        return mark && mark->isVisible() && mark->width() > 0;
    }
    bool showing(const QString& route)
    {
        return waitUntil([&] { return navigator().topRouteName() == route && settled(); });
    }
    OnboardingController* flow() const
    {
        QQuickItem* p = findItem(root(), QStringLiteral("route:/onboarding"));
        return p ? p->property("controller").value<OnboardingController*>() : nullptr;
    }
    bool onPage(int index)
    {
        return waitUntil([&] { return flow() && flow()->page() == index; });
    }
};

void TestKeyboardJourney::firstRunEntryAndSettings()
{
    // Welcome: Tab reaches "Get started"; Return presses it.
    QVERIFY(tabTo(QStringLiteral("btn:getStarted")));
    QVERIFY(markShown());
    saveScreenshot(view(), QStringLiteral("keyboard_welcome_focus"));
    key(Qt::Key_Return);
    QVERIFY(showing(QStringLiteral("/onboarding")));

    // The name field has the focus as the page shows.
    QVERIFY(waitUntil([&] { return namedAncestor(focused(), QStringLiteral("field:name")); }));
    // Return with no name yet stays; with one it goes on, as the button does.
    key(Qt::Key_Return);
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: the page must not turn in it
    QCOMPARE(flow()->page(), 0);
    type(QStringLiteral("Ada"));
    QCOMPARE(flow()->name(), QStringLiteral("Ada"));
    key(Qt::Key_Return);
    QVERIFY(onPage(1));

    // Theme: the arrows turn the carousel.
    QVERIFY(tabTo(QStringLiteral("themeCarouselKeys")));
    const QString before = flow()->chosenTheme();
    key(Qt::Key_Right);
    QVERIFY(waitUntil([&] { return flow()->chosenTheme() != before; }));
    const QString chosen = flow()->chosenTheme();
    saveScreenshot(view(), QStringLiteral("keyboard_theme_carousel"));
    QVERIFY(tabTo(QStringLiteral("btn:confirm")));
    key(Qt::Key_Return);
    QVERIFY(onPage(2));

    // Reminder and PIN skipped, the tips confirmed.
    QVERIFY(tabTo(QStringLiteral("btn:skip")));
    key(Qt::Key_Return);
    QVERIFY(onPage(3));
    QVERIFY(tabTo(QStringLiteral("btn:skip")));
    key(Qt::Key_Return);
    QVERIFY(onPage(4));
    QVERIFY(tabTo(QStringLiteral("btn:gotIt")));
    key(Qt::Key_Space);
    QVERIFY(showing(QStringLiteral("/main")));
    QCOMPARE(appModels().get<SettingsModel>()->username(), QStringLiteral("Ada"));
    QCOMPARE(appModels().get<SettingsModel>()->currentTheme().toString(), chosen);

    // A new entry: the add button, a title, a mood by the arrows, Done.
    QVERIFY(tabTo(QStringLiteral("btn:addNote")));
    QVERIFY(markShown());
    saveScreenshot(view(), QStringLiteral("keyboard_add_button_focus"));
    key(Qt::Key_Return);
    QVERIFY(showing(QStringLiteral("/note")));
    QVERIFY(tabTo(QStringLiteral("field:title")));
    type(QStringLiteral("Walk"));
    QVERIFY(tabTo(QStringLiteral("moodIcon")));
    key(Qt::Key_Return);
    QVERIFY(waitForDialog(root(), QStringLiteral("moodTip")));
    // The keyboard starts on the question, not on a mood: the first arrow goes to the first.
    QVERIFY(waitUntil([&] { return focused() && focused()->objectName() == QLatin1String("moodTipKeys"); }));
    key(Qt::Key_Right);
    QVERIFY(waitUntil([&] { return focused()->parentItem()->findChild<QQuickItem*>(QStringLiteral("mood:1")); }));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    saveScreenshot(view(), QStringLiteral("keyboard_mood_choice"));
    key(Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
    QVERIFY(tabTo(QStringLiteral("btn:done")));
    key(Qt::Key_Return);
    QVERIFY(waitUntil([&] { return navigator().topRouteName() != QLatin1String("/note") && settled(); }));
    // A first entry's streak screen comes a while after the note screen has gone; then it,
    // and whatever else opens over the main screen, closes with Esc.
    QVERIFY(showing(QStringLiteral("/streak")));
    for (int i = 0; i < 5 && (navigator().topRouteName() != QLatin1String("/main") || topDialog(root())); ++i) {
        key(Qt::Key_Escape);
        platform::testing::drainEvents();
        QVERIFY(waitUntil([&] { return settled(); }));
    }
    QVERIFY(showing(QStringLiteral("/main")));
    const auto notes = NotesModel::instance().notesExpanded();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().title(), QStringLiteral("Walk"));
    QCOMPARE(notes.first().mood(), 4);

    // The settings tab, one of its screens and back.
    QVERIFY(tabTo(QStringLiteral("tab:settings")));
    key(Qt::Key_Return);
    QVERIFY(waitUntil([&] { return findItem(root(), QStringLiteral("settingsTab")); }));
    QVERIFY(tabTo(QStringLiteral("row:dailyReminder")));
    saveScreenshot(view(), QStringLiteral("keyboard_settings_row_focus"));
    key(Qt::Key_Return);
    QVERIFY(showing(QStringLiteral("/daily_logging_reminder")));
    key(Qt::Key_Escape);
    QVERIFY(showing(QStringLiteral("/main")));
    QVERIFY(tabTo(QStringLiteral("tab:diary")));
    key(Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !findItem(root(), QStringLiteral("settingsTab")); }));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
}

QTEST_MAIN(TestKeyboardJourney)
#include "tst_keyboard_journey.moc"
