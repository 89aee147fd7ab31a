// Random user journeys through the real screens of the running app, driven as a user drives
// them: an entry added in the calendar on a picked day, entries deleted from the calendar's day
// card and from the diary feed's, and a title typed, Return, then the body typed at once, at 15
// and at 100 ms a key. After every step the store read back as the next start reads it, the
// calendar's dots and the selected day's card must be what a small reference diary says, and
// the QML engine must have reported no error or warning. A failing seed is shrunk by dropping
// steps and printed as the shortest sequence that still fails.
//
// Later kinds, drawn from a stream of their own: a PIN set or changed; the app sent to the
// background and back by the host's own event, on the main screen or an open entry; a start
// through the splash's own start-up by a reminder's tap or a widget link, each locked when a PIN
// is set; a delete while the settings file cannot be written, then the user's edit; and keys
// typed while the mood question opens and closes. Wrong PINs tried at every lock include the
// one the user had before a change. From a third stream: a new entry whose template suggestion
// falls due as the user leaves it by the back arrow and Return on "Save changes?", by Done, or
// writes on after closing the suggestion (which is off in every other step).
//
// The seeds, steps and minutes come from the environment as journey_driver.h says.
#include "app_models.h"
#include "full_disk.h"
#include "journey_driver.h"
#include "screen_test.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "pin/pin_screen_controller.h"
#include "root/app_root.h"
#include "secure_access/secure_access_model.h"
#include "widgets/pin/pin_controller.h"
#include "main/calendar/calendar_tab_state.h"
#include "main/main_screen_controller.h"
#include "navigation/navigator.h"
#include "note_screen_cubit.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "service/templates/templates_model.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCborMap>
#include <QMutex>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <paths/app_paths.h>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// What the QML engine reported: any error or warning from a .qml file fails the step it came in.
QMutex qmlMutex;
QStringList qmlMessages;
QtMessageHandler previousHandler = nullptr;

void collectQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromQml = message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("TypeError")) ||
                         message.contains(QLatin1String("ReferenceError")) ||
                         QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt.qml"));
    if (fromQml && type != QtDebugMsg && type != QtInfoMsg) {
        QMutexLocker lock(&qmlMutex);
        qmlMessages << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

enum class Kind {
    calendarAdd,
    calendarDelete,
    feedDelete,
    titleThenBody,
    fullDiskDone,
    widgetMood,
    // Drawn from a stream of their own, so the seeds keep the journeys they had before these.
    setPin,
    background,
    coldStart,
    failedDelete,
    moodKeys,
    // Drawn from a third stream.
    tipQuestion,
    count
};
constexpr int firstLaterKind = int(Kind::setPin);

const char* kindName(Kind k)
{
    static const char* names[] = {"calendarAdd",  "calendarDelete", "feedDelete", "titleThenBody",
                                  "fullDiskDone", "widgetMood",     "setPin",     "background",
                                  "coldStart",    "failedDelete",   "moodKeys",   "tipQuestion"};
    static_assert(std::size(names) == int(Kind::count));
    return names[int(k)];
}

// The first routes a reminder's tap can name; the fourth way in is the widget's link.
const char* const coldRoutes[] = {"/note", "/themes", "/backup_screen"};

struct Step {
    Kind kind;
    quint32 a = 0, b = 0, c = 0;
};

// Milliseconds between the keys typed after Return.
int keyGap(const Step& s)
{
    static const int gaps[] = {0, 15, 100};
    return gaps[s.b % 3];
}

// How long after the mood question closed the user acts: around the suggestion's 10 s and the
// half second it waits before it shows.
int tipLead(const Step& s)
{
    return 9400 + int(s.a % 1200);
}

QString describe(const Step& s)
{
    const QString text = QString::fromLatin1(kindName(s.kind));
    switch (s.kind) {
    case Kind::calendarAdd:
        return text + QStringLiteral(" on day#%1 of this month").arg(s.a);
    case Kind::titleThenBody:
        return text + QStringLiteral(", keys %1 ms apart").arg(keyGap(s));
    case Kind::widgetMood:
        return text + QStringLiteral(": the link wrenjot://mood_%1, then a body and Done").arg(1 + s.a % 5);
    case Kind::fullDiskDone:
        return text + (s.b % 2 ? QStringLiteral(": back, Save") : QStringLiteral(": Done")) +
               QStringLiteral(" on a full disk, then Done with space");
    case Kind::setPin:
        return text + QStringLiteral(": a new PIN, the one before it no longer opening");
    case Kind::background:
        return text + (s.b % 2 ? QStringLiteral(" and back on an entry opened with +, then Done")
                               : QStringLiteral(" and back on the main screen"));
    case Kind::coldStart:
        return text + (s.b % 4 < 3 ? QStringLiteral(" by a reminder's tap to %1").arg(QLatin1String(coldRoutes[s.b % 4]))
                                   : QStringLiteral(" by the link wrenjot://mood_%1").arg(1 + s.a % 5)) +
               (s.c % 2 ? QStringLiteral(", then to the background and back there") : QString());
    case Kind::failedDelete:
        return text + QStringLiteral(" entry#%1 from its menu while the settings cannot be written, then edited and Done")
                          .arg(s.a);
    case Kind::tipQuestion:
        return text + QStringLiteral(": the template suggestion due %1 ms after the mood, then %2")
                          .arg(tipLead(s))
                          .arg(s.b % 3 == 0   ? QStringLiteral("back and Return on \"Save changes?\"")
                               : s.b % 3 == 1 ? QStringLiteral("Done")
                                              : QStringLiteral("the suggestion closed and the body typed"));
    case Kind::moodKeys:
        return text + QStringLiteral(": keys %1 ms apart as the mood question %2, Return, mood %3 tapped, the body at once")
                          .arg(keyGap(s))
                          .arg(s.c % 2 ? QStringLiteral("opens") : QStringLiteral("shows"))
                          .arg(1 + s.a % 5);
    default:
        return text + QStringLiteral(" entry#%1").arg(s.a);
    }
}

QString rowOf(const Step& s)
{
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(kindName(s.kind))).arg(s.a).arg(s.b).arg(s.c);
}

QList<Step> generate(quint32 seed, int count)
{
    QRandomGenerator rng(seed);
    static const int weights[] = {4, 2, 2, 3, 2, 2};
    static_assert(std::size(weights) == firstLaterKind);
    QList<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = rng.bounded(15), k = 0;
        while (pick >= weights[k])
            pick -= weights[k++];
        steps << Step{Kind(k), rng.generate(), rng.generate()};
    }
    // The later kinds, about one step in four; a kind not enabled is drawn and left out.
    QRandomGenerator later(seed ^ 0x5eedu);
    static const int laterWeights[] = {2, 2, 2, 2, 2};
    static_assert(std::size(laterWeights) == int(Kind::tipQuestion) - firstLaterKind);
    for (int i = int(steps.size()); i >= 0; --i) {
        if (later.bounded(4) != 0)
            continue;
        int pick = later.bounded(10), k = 0;
        while (pick >= laterWeights[k])
            pick -= laterWeights[k++];
        const Step step{Kind(firstLaterKind + k), later.generate(), later.generate(), later.generate()};
        steps.insert(i, step);
    }
    // The suggestion's steps, about one in eight.
    QRandomGenerator tips(seed ^ 0x7195u);
    for (int i = int(steps.size()); i >= 0; --i)
        if (tips.bounded(8) == 0)
            steps.insert(i, Step{Kind::tipQuestion, tips.generate(), tips.generate(), tips.generate()});
    return steps;
}

QList<Step> stepsFrom(const QString& text)
{
    return journeys::stepsFrom<Step>(text, [](const QStringList& words) {
        int k = 0;
        while (k < int(Kind::count) && QLatin1String(kindName(Kind(k))) != words.value(0))
            ++k;
        Q_ASSERT(k < int(Kind::count));
        return Step{Kind(k), words.value(1).toUInt(), words.value(2).toUInt(), words.value(3).toUInt()};
    });
}

struct RefEntry {
    QString token; // the body's first word, for the messages (an entry of a mood alone has none)
    QString title;
    QString text;
    QDate date;
    int mood = 3; // every new entry here is given the middle mood
    // The store's id, learnt at the first check after the entry was saved: tells the entry
    // apart, whatever it holds.
    qint64 id = 0;
    QString render() const
    {
        return QStringLiteral("#%1|%2|%3|%4|mood %5").arg(id).arg(date.toString(Qt::ISODate), title, text).arg(mood);
    }
    QString name() const
    {
        return token.isEmpty() ? QStringLiteral("entry #%1").arg(id) : QStringLiteral("entry #%1 (%2)").arg(id).arg(token);
    }
};

} // namespace

class TestScreenJourneys : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void journeys();
    void shrunkJourneys_data();
    void shrunkJourneys();

private:
    void prepareStart() override;
    void started() override;
    void stopping() override;

    journeys::Driver<Step> driver();
    QString run(const QList<Step>& steps, int* failedAt = nullptr);
    QString perform(const Step& step);
    QString check();
    // Empty when the feed is not shown or lists exactly the days of `days`, each with entries.
    QString feedFailure(const QSet<QString>& days);
    void startOver();

    QString calendarAdd(const Step& step);
    QString deleteFrom(const Step& step, bool calendar);
    // Scrolls the list or page that holds the item until it is in view; false when it already was.
    bool scrollIntoView(QQuickItem* target);
    static QQuickItem* flickableOf(QQuickItem* target);
    // Whether a tap at the item's centre lands on it: the centre is where the window shows it,
    // uncovered.
    bool tappable(QQuickItem* target) const;
    QString titleThenBody(const Step& step);
    QString fullDiskDone(const Step& step);
    QString widgetMood(const Step& step);
    QString setPin(const Step& step);
    QString background(const Step& step);
    QString coldStart(const Step& step);
    QString failedDelete(const Step& step);
    QString moodKeys(const Step& step);
    QString tipQuestion(const Step& step);
    // The host's own events as the window is minimised and shown again.
    void toBackgroundAndBack()
    {
        const QString native = QString::fromLatin1(NativeInteraction::channelName);
        m_root.host.callAppSync(native, QStringLiteral("onApplicationStopped"));
        m_root.host.callAppSync(native, QStringLiteral("onApplicationStarted"));
    }
    // With a PIN set, the lock screen must be on top: wrong PINs (among them the one before a
    // change) keep it, the PIN opens it. Without one, no lock screen may show.
    QString passLock(const QString& where);
    // The touch area of the entry's card on the calendar's selected day or in the feed.
    QString findCard(const RefEntry& ref, bool calendar, QQuickItem** touch);
    // The tester's own way back to the main screen, whatever a step left on top.
    void backToMain();
    // The texts the window shows now (pages, dialogs, toasts).
    QStringList shownTexts() const;
    // The file of the app's store.
    QString storePath() const
    {
        for (sqlite3* db : full_disk::open())
            if (const char* file = sqlite3_db_filename(db, "main"); file && QString::fromUtf8(file).endsWith(QLatin1String(SQLiteDatabaseProvider::databaseFileName)))
                return QString::fromUtf8(file);
        return {};
    }
    NoteScreenCubit* noteCubit() const
    {
        QQuickItem* page = currentPage(root());
        return page ? qobject_cast<NoteScreenCubit*>(page->property("cubit").value<QObject*>()) : nullptr;
    }
    // From the main screen's add button, with the calendar tab shown or not, to an open new entry.
    QString openNewEntry();
    // Done, then back on the main screen (past the streak screen of a day's first entry); a
    // `stored` entry first stays open to be read.
    QString done(bool stored = false);
    // The rest of it, once the entry was saved: `firstScreen` when the entry was the first route.
    QString savedToMain(bool firstScreen, bool stored = false);
    QString showTab(int tab);

    // The item of that name the user can reach: its centre inside the window (a button can have
    // a twin sliding in or out beside it).
    QQuickItem* item(const QString& name) const
    {
        const QRectF window(0, 0, view()->width(), view()->height());
        for (QQuickItem* candidate : findItems(view()->contentItem(), name))
            if (window.contains(candidate->mapToScene(QPointF(candidate->width() / 2, candidate->height() / 2))))
                return candidate;
        return nullptr;
    }
    // Taps the item once it has come in (the Done button slides in once the entry holds
    // something); false when it never does.
    bool tapWhenThere(const QString& name)
    {
        // A button may still be sliding in from outside the window (Done after a failed save).
        const bool cameIn = waitUntil(
            [&] {
                QQuickItem* target = item(name);
                if (!target)
                    return false;
                const QRectF box = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
                return QRectF(0, 0, view()->width(), view()->height()).contains(box.center());
            },
            3000);
        if (!cameIn)
            return false;
        waitForStillPicture(view(), 1000);
        QQuickItem* target = item(name);
        if (target)
            tapItem(view(), target);
        else
            m_missedTaps << name;
        return target != nullptr;
    }
    // Taps the entry's text where the window shows it: a long text reaches past its bottom.
    void tapShownText()
    {
        waitForStillPicture(view(), 1000);
        const QRectF window(0, 0, view()->width(), view()->height());
        for (QQuickItem* text : findItems(view()->contentItem(), QStringLiteral("field:body"))) {
            const QRectF shown = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).intersected(window);
            if (!shown.isEmpty()) {
                QTest::mouseClick(view(), Qt::LeftButton, {}, shown.center().toPoint());
                return;
            }
        }
        m_missedTaps << QStringLiteral("field:body");
    }
    // Controls a step meant to tap and could not find: the step then did not do what it names.
    QStringList m_missedTaps;
    // The name of the top page, under any dialogs.
    static QString topPageName()
    {
        const std::vector<Route> routes = NavigationService::navigator().routes();
        for (auto it = routes.rbegin(); it != routes.rend(); ++it)
            if (it->kind == Route::Kind::page)
                return it->settings.nameOrEmpty();
        return {};
    }
    QQuickItem* mainPage() const { return findItem(root(), QStringLiteral("route:/main")); }
    MainScreenController* controller() const
    {
        QQuickItem* main = mainPage();
        return main ? main->property("controller").value<MainScreenController*>() : nullptr;
    }
    QQuickItem* calendarTab() const { return mainPage() ? findItem(mainPage(), QStringLiteral("calendarTab")) : nullptr; }
    CalendarTabState* calendarLogic() const
    {
        QQuickItem* tab = calendarTab();
        return tab ? tab->property("logic").value<CalendarTabState*>() : nullptr;
    }
    bool onMain() const
    {
        return NavigationService::navigator().topRouteName() == QLatin1String("/main") && settled() &&
               !topDialog(root());
    }
    void typeKeys(const QString& text, int gapMs)
    {
        for (QChar c : text) {
            QTest::keyClick(view(), c.toLatin1());
            if (gapMs)
                QTest::qWait(gapMs); // real time: the typist's speed is the step's
        }
    }

    QList<RefEntry> m_entries;
    int m_counter = 0;
    std::optional<QString> m_pin, m_previousPin;
};

void TestScreenJourneys::prepareStart()
{
    previousHandler = qInstallMessageHandler(collectQmlMessages);
    full_disk::install();
}

void TestScreenJourneys::started()
{
    runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::none));
}

void TestScreenJourneys::stopping()
{
    qInstallMessageHandler(previousHandler);
}

void TestScreenJourneys::backToMain()
{
    auto& navigator = NavigationService::navigator();
    while (navigator.closeTopDialog()) {
    }
    while (navigator.topRouteName() != QLatin1String("/main") && navigator.canPop())
        navigator.pop();
    // A first route other than the main screen has none under it.
    if (navigator.topRouteName() != QLatin1String("/main"))
        navigator.pushNamedAndRemoveUntil(QStringLiteral("/main"), [](const Route&) { return false; });
    QVERIFY2(waitUntil([&] {
                 return navigator.topRouteName() == QLatin1String("/main") && settled() && controller();
             }),
             qPrintable(navigator.topRouteName()));
}

void TestScreenJourneys::startOver()
{
    backToMain();
    if (m_pin)
        runTask(appModels().get<SecureAccessModel>()->clear());
    m_pin.reset();
    m_previousPin.reset();
    runTask(NotesModel::instance().clearDatabase());
    NotesModel::instance().clearLastModifiedNoteInfo();
    showTab(MainScreenController::diaryTab);
    waitForStillPicture(view(), 1000);
    m_entries.clear();
    QMutexLocker lock(&qmlMutex);
    qmlMessages.clear();
}

QString TestScreenJourneys::showTab(int tab) {
    if (!waitUntil([&] { return controller() != nullptr; }, 3000))
        return QStringLiteral("no main screen");
    MainScreenController* main = controller();
    if (main->selectedTabIndex() != tab)
        main->tabTapped(tab);
    if (tab == MainScreenController::calendarTab &&
        !waitUntil([&] { return calendarTab() && calendarTab()->isVisible() && calendarLogic(); }))
        return QStringLiteral("the calendar tab did not show");
    if (!waitUntil([&] { return settled(); }))
        return QStringLiteral("the tab's page did not settle");
    waitForStillPicture(view(), 1000);
    return {};
}

QString TestScreenJourneys::openNewEntry()
{
    QQuickItem* fab = item(QStringLiteral("btn:addNote"));
    if (!fab)
        return QStringLiteral("no add button");
    tapItem(view(), fab);
    if (!waitUntil([&] { return NavigationService::navigator().topRouteName() == QLatin1String("/note") && settled(); }))
        return QStringLiteral("the add button opened no note screen");
    // A new entry asks for the mood first.
    QQuickItem* mood = waitForDialog(root(), QStringLiteral("moodTip"), 5000);
    if (!mood)
        return QStringLiteral("no mood question on a new entry");
    waitForStillPicture(view(), 1000); // the question has come in
    tapItem(view(), findItem(mood, QStringLiteral("mood:3")));
    if (!waitUntil([&] { return !topDialog(root()); }))
        return QStringLiteral("the mood question stayed");
    if (!noteCubit() || noteCubit()->selectedMood()->value() != 3)
        return QStringLiteral("the mood tapped was not taken");
    return {};
}

QString TestScreenJourneys::done(bool stored)
{
    // An entry opened as the first screen (by a reminder at a cold start) leaves for a new main
    // screen, which offers the streak or the rating prompt, never the backup suggestion.
    const bool firstScreen = NavigationService::navigator().routes().size() == 1;
    if (!tapWhenThere(QStringLiteral("btn:done")))
        return QStringLiteral("no Done button");
    return savedToMain(firstScreen, stored);
}

QString TestScreenJourneys::savedToMain(bool firstScreen, bool stored) {
    // The first entry of a day opens the streak screen a moment later; the user leaves it. When
    // none came, every fifth entry brings the backup suggestion instead.
    bool streakShown = false;
    QQuickItem* suggestion = nullptr;
    const auto backOnMain = [&] {
        auto& navigator = NavigationService::navigator();
        if (navigator.topRouteName() == QLatin1String("/streak") && settled()) {
            streakShown = true;
            navigator.pop();
        }
        QQuickItem* dialog = topDialog(root());
        if (dialog && dialog->objectName() == QLatin1String("dialog:backupData"))
            suggestion = dialog;
        // The suggestion is a dialog: an unnamed route over the main screen's page.
        return topPageName() == QLatin1String("/main") && settled() && (!dialog || dialog == suggestion);
    };
    // An entry stored already (the app saved it when sent to the background) stays open in
    // read mode after Done: the user goes back.
    if (stored) {
        const auto readMode = [&] {
            NoteScreenCubit* cubit = noteCubit();
            return topPageName() == QLatin1String("/note") && cubit && cubit->view().readOnly && settled();
        };
        if (waitUntil([&] { return backOnMain() || readMode(); }, 10000) && readMode()) {
            waitForStillPicture(view(), 1000);
            tapWhenThere(QStringLiteral("btn:leading"));
        }
    }
    if (!waitUntil(backOnMain, 10000))
        return QStringLiteral("Done did not lead back to the main screen (top page: %1, dialog: %2; shown: %3)")
            .arg(topPageName(),
                 topDialog(root()) ? topDialog(root())->objectName() : QStringLiteral("none"),
                 shownTexts().join(QStringLiteral(" | ")).right(300));
    // The main screen's pause before a streak screen or the backup suggestion, stepped on the clock.
    platform::testing::drainEvents();
    m_root.clock->advance(std::chrono::milliseconds(300));
    if (!waitUntil(backOnMain))
        return QStringLiteral("the main screen went away after Done (top page: %1)").arg(topPageName());
    const bool suggestionDue = !firstScreen && !streakShown && m_entries.size() % 5 == 0;
    // The user waits a while for it, on the app's clock too.
    for (int waited = 0; suggestionDue && !suggestion && waited < 3000; waited += 100) {
        suggestion = waitForDialog(root(), QStringLiteral("backupData"), 100);
        platform::testing::drainEvents();
        m_root.clock->advance(std::chrono::milliseconds(100));
    }
    if (suggestionDue != (suggestion != nullptr))
        return QStringLiteral("entry %1 %2 the backup suggestion")
            .arg(m_entries.size())
            .arg(suggestion ? QStringLiteral("brought") : QStringLiteral("did not bring"));
    if (suggestion) {
        // The user answers Not now.
        waitForStillPicture(view(), 1000);
        tapItem(view(), findItem(suggestion, QStringLiteral("btn:notNow")));
        if (!waitUntil([&] { return !topDialog(root()); }))
            return QStringLiteral("Not now left the backup suggestion open");
    }
    waitForStillPicture(view(), 2000);
    return {};
}

QString TestScreenJourneys::calendarAdd(const Step& step)
{
    if (QString failure = showTab(MainScreenController::calendarTab); !failure.isEmpty())
        return failure;
    const QDate today = QDate::currentDate();
    const QDate day(today.year(), today.month(), 1 + int(step.a % quint32(today.day())));
    CalendarTabState* logic = calendarLogic();
    if (logic->page() != logic->pageOf(QDateTime(today, QTime(12, 0))))
        logic->tapToday();
    if (!waitUntil([&] {
            return !findItem(calendarTab(), QStringLiteral("monthPager"))->property("moving").toBool();
        }))
        return QStringLiteral("the calendar kept moving");
    waitForStillPicture(view(), 1000);
    QQuickItem* page = findItem(calendarTab(), QStringLiteral("monthPage:") + QString::number(logic->page()));
    QQuickItem* cell = page ? findItem(page, QStringLiteral("cell:") + day.toString(Qt::ISODate)) : nullptr;
    if (!cell)
        return QStringLiteral("no cell for %1").arg(day.toString(Qt::ISODate));
    if (scrollIntoView(cell))
        waitForStillPicture(view(), 1000);
    tapItem(view(), cell);
    if (!waitUntil([&] { return logic->selectedDayKey() == day.toString(Qt::ISODate); }))
        return QStringLiteral("the tapped day %1 was not selected (%2)").arg(day.toString(Qt::ISODate), logic->selectedDayKey());
    if (QString failure = openNewEntry(); !failure.isEmpty())
        return failure;
    RefEntry ref;
    ref.token = QStringLiteral("c%1").arg(++m_counter);
    ref.text = ref.token + QStringLiteral(" on the calendar");
    ref.date = day;
    tapWhenThere(QStringLiteral("field:body"));
    typeKeys(ref.text, 0);
    m_entries << ref;
    return done();
}

QString TestScreenJourneys::findCard(const RefEntry& ref, bool calendar, QQuickItem** found)
{
    QQuickItem* scope = nullptr;
    if (calendar) {
        if (QString failure = showTab(MainScreenController::calendarTab); !failure.isEmpty())
            return failure;
        CalendarTabState* logic = calendarLogic();
        if (logic->page() != logic->pageOf(QDateTime(ref.date, QTime(12, 0))))
            logic->tapToday();
        if (!waitUntil([&] {
                return !findItem(calendarTab(), QStringLiteral("monthPager"))->property("moving").toBool();
            }))
            return QStringLiteral("the calendar kept moving");
        waitForStillPicture(view(), 1000);
        QQuickItem* page = findItem(calendarTab(), QStringLiteral("monthPage:") + QString::number(logic->page()));
        QQuickItem* cell = page ? findItem(page, QStringLiteral("cell:") + ref.date.toString(Qt::ISODate)) : nullptr;
        if (!cell)
            return QStringLiteral("no cell for %1").arg(ref.date.toString(Qt::ISODate));
        if (scrollIntoView(cell))
            waitForStillPicture(view(), 1000);
        tapItem(view(), cell);
        scope = findItem(calendarTab(), QStringLiteral("dayCardSlot"));
    } else {
        if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
            return failure;
        scope = mainPage();
    }
    QQuickItem*& touch = *found;
    touch = nullptr;
    const auto find = [&] {
        touch = nullptr;
        if (!scope)
            return false;
        for (QQuickItem* t : findItems(scope, QStringLiteral("notePreviewTouch")))
            if (const QVariant note = t->property("note");
                note.metaType() == QMetaType::fromType<Note>() && static_cast<const Note*>(note.constData())->id() == ref.id)
                touch = t;
        return touch != nullptr;
    };
    if (!ref.id)
        return QStringLiteral("the store never showed the %1 entry %2").arg(ref.date.toString(Qt::ISODate), ref.name());
    if (!calendar && !waitUntil(find, 1000)) {
        // The feed makes a card only when it comes near the screen: look down it as a user does.
        QQuickItem* content = findItem(mainPage(), QStringLiteral("diaryContent"));
        auto* list = content ? content->property("item").value<QQuickItem*>() : nullptr;
        if (list)
            QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        for (int page = 0; list && page < 100 && !find() && !list->property("atYEnd").toBool(); ++page) {
            list->setProperty("contentY", list->property("contentY").toReal() + list->height() * 0.7);
            if (waitUntil(find, 50)) // the cards of the page scrolled to are made
                break;
        }
    }
    if (!waitUntil(find, 5000))
        return QStringLiteral("the %1 shows no card of %2").arg(calendar ? "calendar" : "feed", ref.name());
    waitForStillPicture(view(), 1000);
    // A card below the fold is scrolled to first, as the user would: it is tapped where the
    // window shows it.
    if (find() && scrollIntoView(touch))
        waitForStillPicture(view(), 1000);
    for (int tries = 0; tries < 3 && find() && !tappable(touch); ++tries) {
        scrollIntoView(touch);
        waitForStillPicture(view(), 1000);
    }
    if (!find())
        return QStringLiteral("the card of %1 went as the %2 scrolled").arg(ref.name(), calendar ? "calendar" : "feed");
    if (!tappable(touch))
        return QStringLiteral("the card of %1 stays outside the window").arg(ref.name());
    return {};
}

QString TestScreenJourneys::deleteFrom(const Step& step, bool calendar)
{
    if (m_entries.isEmpty())
        return journeys::notRun(QStringLiteral("no entry to delete"));
    const int i = int(step.a % quint32(m_entries.size()));
    const RefEntry ref = m_entries[i];
    QQuickItem* touch = nullptr;
    if (QString failure = findCard(ref, calendar, &touch); !failure.isEmpty())
        return failure;
    holdItem(view(), touch, 900);
    if (!waitUntil([&] { return item(QStringLiteral("menu:delete")) != nullptr; }))
        return QStringLiteral("a long press opened no menu");
    tapItem(view(), item(QStringLiteral("menu:delete")));
    if (!waitUntil([&] { return topDialog(root()) && findItem(topDialog(root()), QStringLiteral("btn:action")); }))
        return QStringLiteral("delete asked nothing");
    tapItem(view(), findItem(topDialog(root()), QStringLiteral("btn:action")));
    m_entries.removeAt(i);
    if (!waitUntil([&] { return onMain(); }))
        return QStringLiteral("the delete dialog stayed");
    waitForStillPicture(view(), 2000);
    return {};
}

QQuickItem* TestScreenJourneys::flickableOf(QQuickItem* target)
{
    QQuickItem* flickable = target->parentItem();
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    return flickable;
}

bool TestScreenJourneys::tappable(QQuickItem* target) const
{
    const auto box = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    const QPointF centre = box(target).center();
    QRectF shown(0, 0, view()->width(), view()->height());
    if (QQuickItem* flickable = flickableOf(target))
        shown = shown.intersected(box(flickable));
    if (!target->isVisible() || !shown.contains(centre))
        return false;
    // The main screen's bottom bar and add button lie over its lists.
    for (const QString& name : {QStringLiteral("bottomBar"), QStringLiteral("btn:addNote")})
        for (QQuickItem* cover : findItems(view()->contentItem(), name))
            if (cover->isVisible() && box(cover).contains(centre))
                return false;
    return true;
}

bool TestScreenJourneys::scrollIntoView(QQuickItem* target)
{
    QQuickItem* flickable = flickableOf(target);
    if (!flickable)
        return false;
    const QRectF shown = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()))
                             .intersected(QRectF(0, 0, view()->width(), view()->height() - 100));
    const QRectF at = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    if (shown.contains(at))
        return false;
    const qreal top = flickable->property("originY").toReal();
    const qreal most = top + flickable->property("contentHeight").toReal() - flickable->height();
    const qreal y = flickable->property("contentY").toReal() + at.center().y() - shown.center().y();
    flickable->setProperty("contentY", std::clamp(y, top, std::max(top, most)));
    return true;
}

QString TestScreenJourneys::titleThenBody(const Step& step)
{
    if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
        return failure;
    if (QString failure = openNewEntry(); !failure.isEmpty())
        return failure;
    RefEntry ref;
    const int n = ++m_counter;
    ref.token = QStringLiteral("b%1").arg(n);
    ref.title = QStringLiteral("Lunch %1").arg(n);
    ref.text = ref.token + QStringLiteral(" pasta with friends");
    ref.date = QDate::currentDate();
    tapWhenThere(QStringLiteral("field:title"));
    typeKeys(ref.title, 0);
    QTest::keyClick(view(), Qt::Key_Return);
    typeKeys(ref.text, keyGap(step));
    // Whatever the screen does on its clock a while after Return has happened.
    platform::testing::drainEvents();
    m_root.clock->advance(std::chrono::milliseconds(300));
    m_entries << ref;
    return done();
}

QString TestScreenJourneys::widgetMood(const Step& step)
{
    // The home-screen widget's mood link reaches the app as the host's widget event; it opens a
    // new entry with that mood, no question asked.
    if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
        return failure;
    const int mood = 1 + int(step.a % 5);
    m_root.host.callAppSync(QString::fromLatin1(NativeInteraction::channelName), "onMoodAppWidgetClicked", mood);
    if (!waitUntil([&] { return NavigationService::navigator().topRouteName() == QLatin1String("/note") && settled(); }))
        return QStringLiteral("the widget's mood link opened no note screen");
    waitForStillPicture(view(), 1000);
    if (QQuickItem* dialog = topDialog(root()))
        return QStringLiteral("the widget's mood link asked %1").arg(dialog->objectName());
    if (!noteCubit() || noteCubit()->selectedMood()->value() != mood)
        return QStringLiteral("the entry the widget opened has mood %1, the link named %2")
            .arg(noteCubit() ? noteCubit()->selectedMood()->value() : -1)
            .arg(mood);
    RefEntry ref;
    ref.token = QStringLiteral("w%1").arg(++m_counter);
    ref.text = ref.token + QStringLiteral(" from the widget");
    ref.date = QDate::currentDate();
    ref.mood = mood;
    tapWhenThere(QStringLiteral("field:body"));
    typeKeys(ref.text, 0);
    m_entries << ref;
    return done();
}

QString TestScreenJourneys::passLock(const QString& where)
{
    auto& navigator = NavigationService::navigator();
    if (!m_pin) {
        if (!waitUntil([&] { return settled(); }))
            return QStringLiteral("%1 did not settle (top page: %2)").arg(where, topPageName());
        if (topPageName() == QLatin1String("/pin"))
            return QStringLiteral("%1 showed the PIN screen with no PIN set").arg(where);
        return {};
    }
    if (!waitUntil([&] { return topPageName() == QLatin1String("/pin") && settled(); }, 5000))
        return QStringLiteral("%1 did not lock with a PIN set (top: %2)").arg(where, navigator.topRouteName());
    waitForStillPicture(view(), 1000);
    QQuickItem* lockPage = currentPage(root());
    auto* lock = lockPage ? lockPage->property("controller").value<PinScreenController*>() : nullptr;
    if (!lock)
        return QStringLiteral("the PIN screen has no controller");
    const auto typePin = [&](const QString& digits) {
        for (QChar digit : digits) {
            if (QQuickItem* key = item(QStringLiteral("pinKey") + digit))
                tapItem(view(), key);
            else
                m_missedTaps << QStringLiteral("pinKey") + digit;
        }
    };
    QStringList wrong{*m_pin == QLatin1String("0000") ? QStringLiteral("0001") : QStringLiteral("0000")};
    if (m_previousPin && m_previousPin != m_pin)
        wrong << *m_previousPin;
    for (const QString& digits : wrong) {
        typePin(digits);
        if (!waitUntil([&] { return lock->pinController()->length() == 0; }, 3000))
            return QStringLiteral("the PIN screen kept the wrong PIN %1").arg(digits);
        waitForStillPicture(view(), 1000);
        if (topPageName() != QLatin1String("/pin"))
            return QStringLiteral("the wrong PIN %1 opened the lock (%2)").arg(digits, where);
    }
    typePin(*m_pin);
    if (!waitUntil([&] { return topPageName() != QLatin1String("/pin") && settled(); }, 5000))
        return QStringLiteral("the PIN %1 did not open the lock").arg(*m_pin);
    // A wrong PIN's message goes before the next check.
    if (!waitUntil([&] { return !findItem(view()->contentItem(), QStringLiteral("toast:fail")); }, 6000))
        return QStringLiteral("the wrong PIN's message stayed");
    waitForStillPicture(view(), 1000);
    return {};
}

QString TestScreenJourneys::setPin(const Step& step)
{
    // As the settings' PIN screens store it: a new PIN, or a change of the one set.
    QString pin = QStringLiteral("%1").arg(1000 + step.a % 9000);
    if (m_pin == pin)
        pin = QStringLiteral("%1").arg(1000 + (step.a + 1) % 9000);
    auto* secure = appModels().get<SecureAccessModel>();
    runTask(secure->setPin(pin));
    if (!waitUntil([&] { return secure->hasPinDefined() && secure->pin() == pin; }, 3000))
        return QStringLiteral("the PIN %1 was not taken").arg(pin);
    if (m_pin)
        m_previousPin = m_pin;
    m_pin = pin;
    return {};
}

QString TestScreenJourneys::background(const Step& step)
{
    if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
        return failure;
    RefEntry ref;
    const bool onEntry = step.b % 2;
    if (onEntry) {
        if (QString failure = openNewEntry(); !failure.isEmpty())
            return failure;
        ref.token = QStringLiteral("g%1").arg(++m_counter);
        ref.text = ref.token + QStringLiteral(" before the break");
        ref.date = QDate::currentDate();
        tapWhenThere(QStringLiteral("field:body"));
        typeKeys(ref.text, 0);
        platform::testing::drainEvents();
    }
    const QString top = topPageName();
    toBackgroundAndBack();
    if (QString failure = passLock(QStringLiteral("coming back on %1").arg(top)); !failure.isEmpty())
        return failure;
    if (!waitUntil([&] { return topPageName() == top && settled(); }, 5000))
        return QStringLiteral("after coming back the top is %1, before it was %2").arg(topPageName(), top);
    if (!onEntry)
        return {};
    if (!noteCubit() || noteCubit()->richText()->document()->toPlainText().trimmed() != ref.text)
        return QStringLiteral("the entry lost what was typed before the break");
    m_entries << ref;
    return done(true);
}

QString TestScreenJourneys::coldStart(const Step& step)
{
    // The app starts anew through the splash's own start-up, as the host's start shows it.
    const QString notifications = QString::fromLatin1(NotificationsPlugin::channelName);
    const QString native = QString::fromLatin1(NativeInteraction::channelName);
    const bool byLink = step.b % 4 == 3;
    const int mood = 1 + int(step.a % 5);
    const QString expected = byLink ? QStringLiteral("/note") : QString::fromLatin1(coldRoutes[step.b % 4]);
    // A new process's launch state starts at the main route, while the one this process keeps
    // remembers the route of the last tap: a start by the link is handed the main route.
    const QJsonObject payload{{QStringLiteral("nextScreen"), byLink ? QStringLiteral("/main") : expected}};
    const QCborValue details = QCborMap{{QStringLiteral("notificationLaunchedApp"), !byLink},
                                        {QStringLiteral("payload"),
                                         QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))}};
    m_root.host.script(notifications, QStringLiteral("getNotificationAppLaunchDetails"),
                       platform::testing::FakeHost::Answer::with(details));
    const auto noDetails = qScopeGuard([&] {
        m_root.host.script(notifications, QStringLiteral("getNotificationAppLaunchDetails"),
                           platform::testing::FakeHost::Answer::with(QCborValue(nullptr)));
    });
    AppRoot::showHome();
    if (!waitUntil([&] { return topPageName() != QLatin1String("/") && settled(); }, 10000))
        return QStringLiteral("the start stayed on the splash");
    if (QString failure = passLock(QStringLiteral("the start")); !failure.isEmpty())
        return failure;
    // The link, once the splash has handed over and the lock is passed: while the PIN screen is
    // up a link is not acted on (a link that comes while the splash still runs is a case of its
    // own).
    if (byLink)
        m_root.host.callAppSync(native, QStringLiteral("onMoodAppWidgetClicked"), mood);
    if (!waitUntil([&] { return topPageName() == expected && settled(); }, 10000))
        return QStringLiteral("the start opened %1, not %2").arg(topPageName(), expected);
    RefEntry ref;
    if (expected == QLatin1String("/note")) {
        // A reminder's new entry asks for the mood first; the link's has it.
        if (!byLink) {
            QQuickItem* question = waitForDialog(root(), QStringLiteral("moodTip"), 5000);
            if (!question)
                return QStringLiteral("no mood question on the reminder's new entry");
            waitForStillPicture(view(), 1000);
            tapItem(view(), findItem(question, QStringLiteral("mood:3")));
            if (!waitUntil([&] { return !topDialog(root()); }))
                return QStringLiteral("the mood question stayed");
        }
        if (!waitUntil([&] { return noteCubit() && noteCubit()->selectedMood()->value() == (byLink ? mood : 3); }, 3000))
            return QStringLiteral("the entry has the mood %1, not %2")
                .arg(noteCubit() ? noteCubit()->selectedMood()->value() : -1)
                .arg(byLink ? mood : 3);
        ref.token = QStringLiteral("s%1").arg(++m_counter);
        ref.text = ref.token + QStringLiteral(" from the start");
        ref.date = QDate::currentDate();
        ref.mood = byLink ? mood : 3;
        tapWhenThere(QStringLiteral("field:body"));
        typeKeys(ref.text, 0);
        platform::testing::drainEvents();
    }
    waitForStillPicture(view(), 1000);
    if (step.c % 2) {
        toBackgroundAndBack();
        if (QString failure = passLock(QStringLiteral("coming back on the first route %1").arg(expected));
            !failure.isEmpty())
            return failure;
        if (!waitUntil([&] { return topPageName() == expected && settled(); }, 5000))
            return QStringLiteral("after coming back the top is %1, before it was %2").arg(topPageName(), expected);
    }
    if (ref.token.isEmpty()) {
        backToMain();
        return showTab(MainScreenController::diaryTab);
    }
    if (!noteCubit() || noteCubit()->richText()->document()->toPlainText().trimmed() != ref.text)
        return QStringLiteral("the entry lost what was typed");
    m_entries << ref;
    return done(step.c % 2);
}

QString TestScreenJourneys::failedDelete(const Step& step)
{
    if (m_entries.isEmpty())
        return journeys::notRun(QStringLiteral("no entry to delete"));
    const int i = int(step.a % quint32(m_entries.size()));
    RefEntry ref = m_entries[i];
    QQuickItem* touch = nullptr;
    if (QString failure = findCard(ref, false, &touch); !failure.isEmpty())
        return failure;
    tapItem(view(), touch);
    auto& navigator = NavigationService::navigator();
    if (!waitUntil([&] { return navigator.topRouteName() == QLatin1String("/note") && settled() && noteCubit(); }, 5000))
        return QStringLiteral("the card opened no entry");
    NoteScreenCubit* cubit = noteCubit();
    waitForStillPicture(view(), 1000);
    // A folder where the settings file goes: every write of the settings fails.
    const QString settings = platform::AppPaths::applicationSupport() + QStringLiteral("/preferences.json");
    QByteArray kept;
    if (QFile file(settings); file.open(QIODevice::ReadOnly))
        kept = file.readAll();
    QFile::remove(settings);
    QDir().mkpath(settings);
    bool restored = false;
    const auto makeWritable = [&] {
        if (std::exchange(restored, true))
            return;
        QDir(settings).removeRecursively();
        QFile file(settings);
        if (file.open(QIODevice::WriteOnly))
            file.write(kept);
    };
    const auto writable = qScopeGuard(makeWritable);
    tapWhenThere(QStringLiteral("btn:more"));
    if (!waitUntil([&] { return item(QStringLiteral("btn:delete")) != nullptr; }))
        return QStringLiteral("the entry's menu has no delete");
    waitForStillPicture(view(), 1000);
    tapItem(view(), item(QStringLiteral("btn:delete")));
    if (!waitUntil([&] { return topDialog(root()) && findItem(topDialog(root()), QStringLiteral("btn:action")); }))
        return QStringLiteral("delete asked nothing");
    waitForStillPicture(view(), 1000);
    tapItem(view(), findItem(topDialog(root()), QStringLiteral("btn:action")));
    // Either the entry goes, or the failure is told and the entry stays open.
    QQuickItem* told = nullptr;
    const auto outcome = [&] {
        told = findItem(view()->contentItem(), QStringLiteral("toast:fail"));
        if (!told)
            if (QQuickItem* dialog = topDialog(root()); dialog && !findItem(dialog, QStringLiteral("btn:action")))
                told = dialog;
        return told || (onMain() && noteCubit() != cubit);
    };
    const bool ended = waitUntil(outcome, 5000);
    const QStringList shown = shownTexts();
    makeWritable();
    if (!told) {
        if (!ended || !onMain())
            return QStringLiteral("the delete neither went through nor said it failed (top: %1)")
                .arg(navigator.topRouteName());
        m_entries.removeAt(i);
        waitForStillPicture(view(), 2000);
        return {};
    }
    // One message for the one failure.
    if (findItems(view()->contentItem(), QStringLiteral("toast:fail")).size() + (told->objectName().startsWith(QLatin1String("dialog:")) ? 1 : 0) > 1)
        return QStringLiteral("the failed delete said more than one thing: %1").arg(shown.join(QStringLiteral(" | ")));
    if (QQuickItem* ok = findItem(told, QStringLiteral("btn:ok")))
        tapItem(view(), ok);
    if (!waitUntil(
            [&] {
                return !findItem(view()->contentItem(), QStringLiteral("toast:fail")) && !topDialog(root());
            },
            6000))
        return QStringLiteral("the failed delete's message stayed");
    if (navigator.topRouteName() != QLatin1String("/note") || noteCubit() != cubit)
        return QStringLiteral("the delete said it failed, and closed the entry");
    // The user goes on with the entry the screen still shows.
    tapWhenThere(QStringLiteral("btn:edit"));
    if (!waitUntil([&] { return !cubit->view().readOnly; }, 3000))
        return QStringLiteral("Edit did not make the entry writable");
    tapShownText();
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    const QString more = QStringLiteral(" kept");
    typeKeys(more, 0);
    ref.text += more;
    m_entries[i] = ref;
    platform::testing::drainEvents();
    if (!tapWhenThere(QStringLiteral("btn:done")))
        return QStringLiteral("no Done button");
    if (!waitUntil([&] { return cubit->view().readOnly; }, 5000))
        return QStringLiteral("Done left the entry in edit mode");
    waitForStillPicture(view(), 1000);
    tapWhenThere(QStringLiteral("btn:leading"));
    if (!waitUntil([&] { return onMain(); }, 5000))
        return QStringLiteral("back from the entry did not lead to the main screen (top: %1)").arg(navigator.topRouteName());
    waitForStillPicture(view(), 2000);
    return {};
}

QString TestScreenJourneys::moodKeys(const Step& step)
{
    if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
        return failure;
    QQuickItem* fab = item(QStringLiteral("btn:addNote"));
    if (!fab)
        return QStringLiteral("no add button");
    tapItem(view(), fab);
    QQuickItem* question = waitForDialog(root(), QStringLiteral("moodTip"), 5000);
    if (!question)
        return QStringLiteral("no mood question on a new entry");
    if (step.c % 2 == 0)
        waitForStillPicture(view(), 1000);
    const int n = ++m_counter;
    const QString early = QStringLiteral("k%1").arg(n);
    typeKeys(early, keyGap(step));
    // A Return the user did not aim at a mood chooses none.
    QTest::keyClick(view(), Qt::Key_Return);
    platform::testing::drainEvents();
    if (topDialog(root()) != question)
        return QStringLiteral("Return closed the mood question without a mood tapped (mood %1)")
            .arg(noteCubit() ? noteCubit()->selectedMood()->value() : -1);
    waitForStillPicture(view(), 1000);
    const int mood = 1 + int(step.a % 5);
    QQuickItem* face = topDialog(root()) == question ? findItem(question, QStringLiteral("mood:%1").arg(mood)) : nullptr;
    if (!face)
        return QStringLiteral("the mood question closed before a mood was tapped (mood %1)")
            .arg(noteCubit() ? noteCubit()->selectedMood()->value() : -1);
    tapItem(view(), face);
    const QString late = QStringLiteral("m%1 right after").arg(n);
    typeKeys(late, keyGap(step));
    if (!waitUntil([&] { return !topDialog(root()); }))
        return QStringLiteral("the mood question stayed");
    // Keys kept while it closed go into the text once it has.
    platform::testing::drainEvents();
    NoteScreenCubit* cubit = noteCubit();
    if (!cubit)
        return QStringLiteral("no note screen");
    if (cubit->selectedMood()->value() != mood)
        return QStringLiteral("the entry has mood %1, the user tapped %2").arg(cubit->selectedMood()->value()).arg(mood);
    // Nothing typed is lost: what was typed shows, in order, in the title and the body.
    const QString title = cubit->title(), body = cubit->richText()->document()->toPlainText().trimmed();
    const QString all = title + u'\n' + body;
    const qsizetype at = all.indexOf(early);
    if (at < 0 || all.indexOf(late, at + early.size()) < 0)
        return QStringLiteral("typed \"%1\", Return, then \"%2\"; the entry holds title \"%3\", body \"%4\"")
            .arg(early, late, title, body);
    RefEntry ref;
    ref.token = body.section(u' ', 0, 0);
    ref.title = title;
    ref.text = body;
    ref.date = QDate::currentDate();
    ref.mood = mood;
    m_entries << ref;
    return done();
}

QString TestScreenJourneys::tipQuestion(const Step& step)
{
    // The suggestion is due on this entry, and off again after it.
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(prefs->setInt(QStringLiteral("templateSuggestionShownSession"), -2));
    runTask(prefs->setInt(QStringLiteral("templateTutorialShownSession"), -2));
    runTask(prefs->setStringList(QStringLiteral("templateSuggestionShownItems"), {}));
    const auto off = qScopeGuard([prefs] {
        runTask(prefs->setStringList(
            QStringLiteral("templateSuggestionShownItems"),
            {QStringLiteral("myDay"), QStringLiteral("gratitude"), QStringLiteral("goals")}));
    });
    if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
        return failure;
    if (QString failure = openNewEntry(); !failure.isEmpty())
        return failure;
    NoteScreenCubit* cubit = noteCubit();
    if (!cubit)
        return QStringLiteral("no note screen");
    RefEntry ref;
    ref.date = QDate::currentDate();
    const auto tipShown = [&] {
        return findItem(view()->contentItem(), QStringLiteral("templateSuggestionOverlay")) != nullptr;
    };
    // A suggestion shown is closed by its button once it takes taps.
    const auto closeTip = [&]() -> QString {
        QQuickItem* overlay = findItem(view()->contentItem(), QStringLiteral("templateSuggestionOverlay"));
        if (!overlay)
            return {};
        waitForStillPicture(view(), 1000);
        if (!waitUntil([&] { return overlay->property("armed").toBool(); }, 3000))
            return QStringLiteral("the suggestion never took taps");
        tapItem(view(), findItem(overlay, QStringLiteral("btn:close")));
        if (!waitUntil([&] { return !tipShown(); }))
            return QStringLiteral("the suggestion stayed after its close button");
        return {};
    };
    if (!m_root.passTime(std::chrono::milliseconds(tipLead(step))))
        return QStringLiteral("the app runs on another clock");
    switch (step.b % 3) {
    case 0: {
        if (QString failure = closeTip(); !failure.isEmpty())
            return failure;
        // As done() decides it: the entry left is the only route.
        const bool firstScreen = NavigationService::navigator().routes().size() == 1;
        tapWhenThere(QStringLiteral("btn:leading"));
        QQuickItem* ask = waitForDialog(root(), QStringLiteral("saveChanges"), 5000);
        if (!ask)
            return QStringLiteral("back with a mood asked nothing");
        waitForStillPicture(view(), 1000);
        m_root.passTime(std::chrono::milliseconds(1500));
        if (topDialog(root()) != ask || tipShown())
            return QStringLiteral("\"Save changes?\" was %1 as the suggestion fell due")
                .arg(tipShown() ? QStringLiteral("covered") : QStringLiteral("closed"));
        QTest::keyClick(view(), Qt::Key_Return);
        m_entries << ref;
        return savedToMain(firstScreen);
    }
    case 1:
        if (QString failure = closeTip(); !failure.isEmpty())
            return failure;
        m_entries << ref;
        return done();
    default: {
        m_root.passTime(std::chrono::milliseconds(1200));
        if (!waitUntil(tipShown, 3000))
            return QStringLiteral("no suggestion on an empty new entry");
        if (QString failure = closeTip(); !failure.isEmpty())
            return failure;
        ref.token = QStringLiteral("t%1").arg(++m_counter);
        ref.text = ref.token;
        typeKeys(ref.token, keyGap(step));
        platform::testing::drainEvents();
        if (cubit->richText()->document()->toPlainText().trimmed() != ref.text)
            return QStringLiteral("typed \"%1\" after the suggestion closed; the text holds \"%2\"")
                .arg(ref.text, cubit->richText()->document()->toPlainText().trimmed());
        m_entries << ref;
        return done();
    }
    }
}

QStringList TestScreenJourneys::shownTexts() const
{
    QStringList texts;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            texts << text.toString();
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(view()->contentItem());
    return texts;
}

QString TestScreenJourneys::fullDiskDone(const Step& step)
{
    if (QString failure = showTab(MainScreenController::diaryTab); !failure.isEmpty())
        return failure;
    if (QString failure = openNewEntry(); !failure.isEmpty())
        return failure;
    RefEntry ref;
    ref.token = QStringLiteral("f%1").arg(++m_counter);
    ref.date = QDate::currentDate();
    tapWhenThere(QStringLiteral("field:body"));
    typeKeys(ref.token + u' ', 0);
    // A long text pasted in: more than the file has room for once the disk is full.
    QString pasted;
    while (pasted.size() < full_disk::bytesBeyondRoom)
        pasted += QStringLiteral("and the day went on ");
    NoteScreenCubit* cubit = noteCubit();
    if (!cubit)
        return QStringLiteral("no note screen");
    cubit->richText()->insertText(cubit->richText()->document()->characterCount() - 1, pasted.trimmed());
    ref.text = ref.token + u' ' + pasted.trimmed();
    platform::testing::drainEvents();

    const QString store = storePath();
    full_disk::setFull(store, true);
    if (step.b % 2) {
        tapWhenThere(QStringLiteral("btn:leading"));
        QQuickItem* ask = waitForDialog(root(), QStringLiteral("saveChanges"), 5000);
        if (!ask) {
            full_disk::setFull(store, false);
            return QStringLiteral("back with a new entry asked nothing");
        }
        tapItem(view(), findItem(ask, QStringLiteral("btn:action")));
    } else {
        tapWhenThere(QStringLiteral("btn:done"));
    }
    // The failure says why in a message of its own, over the entry.
    QQuickItem* told = waitForDialog(root(), QStringLiteral("entryNotSaved"), 5000);
    const QStringList shown = shownTexts();
    full_disk::setFull(store, false);
    if (!told)
        return QStringLiteral("a save that failed for a full disk said nothing of its own; shown: %1")
            .arg(shown.join(QStringLiteral(" | ")));
    tapItem(view(), findItem(told, QStringLiteral("btn:ok")));
    if (!waitUntil([&] { return !topDialog(root()); }, 3000))
        return QStringLiteral("the full disk's dialog stayed after OK");
    // The entry is still open with what was typed.
    if (NavigationService::navigator().topRouteName() != QLatin1String("/note") || noteCubit() != cubit)
        return QStringLiteral("a save that failed for a full disk closed the entry (top: %1)")
            .arg(NavigationService::navigator().topRouteName());
    if (cubit->richText()->document()->toPlainText().trimmed() != ref.text)
        return QStringLiteral("the open entry no longer holds what was typed");
    m_entries << ref;
    // Done ignores a tap within 750 ms of the last one that counted.
    m_root.skipTapGuard();
    if (QString failure = done(); !failure.isEmpty())
        return failure;
    if (!waitUntil([&] { return !findItem(view()->contentItem(), QStringLiteral("toast:fail")); }, 6000))
        return QStringLiteral("the full disk's message stayed");
    QStringList said = shown;
    said.removeIf([](const QString& text) { return text.startsWith(QLatin1String("<!DOCTYPE")); });
    if (!said.join(u'\n').contains(QLatin1String("full"), Qt::CaseInsensitive))
        return QStringLiteral("nothing said the disk is full; shown: %1").arg(said.join(QStringLiteral(" | ")));
    return {};
}

QString TestScreenJourneys::perform(const Step& step)
{
    switch (step.kind) {
    case Kind::calendarAdd:
        return calendarAdd(step);
    case Kind::calendarDelete:
        return deleteFrom(step, true);
    case Kind::feedDelete:
        return deleteFrom(step, false);
    case Kind::titleThenBody:
        return titleThenBody(step);
    case Kind::fullDiskDone:
        return fullDiskDone(step);
    case Kind::widgetMood:
        return widgetMood(step);
    case Kind::setPin:
        return setPin(step);
    case Kind::background:
        return background(step);
    case Kind::coldStart:
        return coldStart(step);
    case Kind::failedDelete:
        return failedDelete(step);
    case Kind::moodKeys:
        return moodKeys(step);
    case Kind::tipQuestion:
        return tipQuestion(step);
    case Kind::count:
        break;
    }
    return {};
}

QString TestScreenJourneys::check()
{
    {
        QMutexLocker lock(&qmlMutex);
        if (!qmlMessages.isEmpty())
            return QStringLiteral("the QML engine reported: ") + qmlMessages.join(QStringLiteral(" | "));
    }
    // No failure was shown for what the user did.
    if (findItem(view()->contentItem(), QStringLiteral("toast:fail")))
        return QStringLiteral("a failure was shown: %1").arg(shownTexts().join(QStringLiteral(" | ")).right(200));
    // The store as the next start reads it.
    auto store = std::make_shared<SQLiteDatabaseProvider>();
    runTask(store->initializeDatabase());
    const QList<Note> notes = runTask(store->getNotes());
    const auto asRef = [](const Note& n) {
        return RefEntry{n.text().section(u' ', 0, 0), n.title(), n.text(), n.dateTime().date(), n.mood(), n.id()};
    };
    // An entry saved since the last check takes the id of the stored entry no other holds that
    // shows what it does; entries alike are alike in every later step too.
    for (RefEntry& e : m_entries) {
        if (e.id)
            continue;
        for (const Note& n : notes) {
            RefEntry shown = asRef(n);
            shown.id = 0;
            const bool held = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                          [&](const RefEntry& other) { return other.id == n.id(); });
            if (!held && shown.render() == e.render()) {
                e.id = n.id();
                break;
            }
        }
    }
    QStringList stored, expected;
    for (const Note& n : notes)
        stored << asRef(n).render();
    for (const RefEntry& e : m_entries)
        expected << e.render();
    stored.sort();
    expected.sort();
    if (stored != expected)
        return QStringLiteral("the store holds\n    %1\n  the reference\n    %2")
            .arg(stored.join(QStringLiteral("\n    ")), expected.join(QStringLiteral("\n    ")));

    QSet<QString> days;
    for (const RefEntry& e : m_entries)
        days << e.date.toString(Qt::ISODate);

    // The feed, when shown: one row for each day with entries, each with that day's entries,
    // once its animations have ended (an emptied day is dropped then, wherever it was listed).
    if (QString failure = feedFailure(days); !failure.isEmpty())
        return failure;

    // The calendar, when shown: a dot on every day with entries and no other, and the selected
    // day's card with that day's entries, once the card's animation has ended.
    CalendarTabState* logic = calendarLogic();
    if (!logic || !calendarTab()->isVisible())
        return {};
    const auto calendarFailure = [&]() -> QString {
        for (const QVariant& cell : logic->monthDays(logic->page())) {
            const QVariantMap day = cell.toMap();
            if (!day.value(QStringLiteral("inMonth")).toBool())
                continue;
            const QString key = day.value(QStringLiteral("key")).toString();
            if (day.value(QStringLiteral("hasNotes")).toBool() != days.contains(key))
                return QStringLiteral("the calendar's day %1 %2 a dot").arg(key, days.contains(key) ? "lacks" : "has");
        }
        const QString selected = logic->selectedDayKey();
        int onSelected = 0;
        for (const RefEntry& e : m_entries)
            onSelected += e.date.toString(Qt::ISODate) == selected;
        if (logic->selectedDayHasNotes() != (onSelected > 0))
            return QStringLiteral("the calendar says the selected day %1 %2 entries").arg(selected, onSelected ? "has no" : "has");
        QQuickItem* slot = findItem(calendarTab(), QStringLiteral("dayCardSlot"));
        const int shown = slot ? int(findItems(slot, QStringLiteral("notePreview")).size()) : 0;
        if (onSelected && shown != onSelected)
            return QStringLiteral("the selected day's card shows %1 entries, the day has %2").arg(shown).arg(onSelected);
        return {};
    };
    QString failure;
    if (waitUntil([&] { return (failure = calendarFailure()).isEmpty(); }, 3000))
        return {};
    return failure;
}

QString TestScreenJourneys::feedFailure(const QSet<QString>& days)
{
    QQuickItem* content = mainPage() ? findItem(mainPage(), QStringLiteral("diaryContent")) : nullptr;
    auto* list = content && content->isVisible() ? content->property("item").value<QQuickItem*>() : nullptr;
    auto* rows = list ? qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>()) : nullptr;
    if (!rows || list->property("isSearchMode").toBool())
        return {};
    const QHash<int, QByteArray> names = rows->roleNames();
    const int kindRole = names.key("kind"), notesRole = names.key("notes");
    const auto failure = [&]() -> QString {
        QStringList listed;
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row, 0);
            if (index.data(kindRole).toString() != u"day")
                continue;
            const auto notes = index.data(notesRole).value<QList<Note>>();
            if (notes.isEmpty())
                return QStringLiteral("the feed lists an empty day at row %1").arg(row);
            const QString day = notes.first().dateTime().date().toString(Qt::ISODate);
            for (const Note& n : notes)
                if (n.dateTime().date().toString(Qt::ISODate) != day)
                    return QStringLiteral("the feed's day %1 holds an entry of %2").arg(day, n.dateTime().date().toString(Qt::ISODate));
            if (listed.contains(day))
                return QStringLiteral("the feed lists the day %1 twice").arg(day);
            listed << day;
        }
        if (QSet<QString>(listed.cbegin(), listed.cend()) != days)
            return QStringLiteral("the feed lists the days %1, the reference has %2")
                .arg(listed.join(u' '), QStringList(days.cbegin(), days.cend()).join(u' '));
        return {};
    };
    QString found;
    if (waitUntil([&] { return (found = failure()).isEmpty(); }, 3000))
        return {};
    return found;
}

journeys::Driver<Step> TestScreenJourneys::driver()
{
    const auto perform = [this](const Step& step) {
        m_missedTaps.clear();
        QString failure = this->perform(step);
        if (failure.isEmpty() && !m_missedTaps.isEmpty())
            failure = QStringLiteral("the step found nothing to tap: ") + m_missedTaps.join(QStringLiteral(", "));
        if (!failure.isEmpty()) {
            QMutexLocker lock(&qmlMutex);
            if (!qmlMessages.isEmpty())
                failure += QStringLiteral("; the QML engine reported: ") + qmlMessages.join(QStringLiteral(" | "));
        }
        return failure;
    };
    return journeys::Driver<Step>({.startOver = [this] { startOver(); },
                                   .perform = perform,
                                   .check = [this] { return check(); },
                                   .generate = generate,
                                   .describe = describe,
                                   .row = rowOf,
                                   .replay = [](const QString& text) { return stepsFrom(text); }});
}

QString TestScreenJourneys::run(const QList<Step>& steps, int* failedAt)
{
    return driver().run(steps, failedAt);
}

void TestScreenJourneys::journeys()
{
    // One short journey in `make test` (about 20 s); tools/run_journeys.sh draws them here for long.
    const auto figures = driver().walk(QStringLiteral("1"), 6, QStringLiteral("screen journeys"));
    QVERIFY2(figures.failures.isEmpty(), qPrintable(figures.failures.join(QStringLiteral("\n\n"))));
}

// Journeys the random run once shrunk to, kept as cases of their own. `make test` runs them in
// seven parts side by side (the first number), each part about as long as the longest row.
void TestScreenJourneys::shrunkJourneys_data()
{
    QTest::addColumn<QString>("steps");
    journeys::PartRows rows;
    rows.add(2, "an entry added in the calendar on a picked day", "calendarAdd 0 0");
    rows.add(5, "an entry added in the calendar, deleted there", "calendarAdd 0 0; calendarDelete 0 0");
    rows.add(6, "an entry deleted from the feed's card", "titleThenBody 0 0; feedDelete 0 0");
    // The calendar, first shown after the entry, plays the card's appearance, whose first
    // 380 ms look still.
    rows.add(3, "an entry written in the feed, deleted in the calendar", "titleThenBody 0 2; calendarDelete 0 0");
    // The day card, told of the deletion again, played the entry's disappearance once more
    // without running it: the deleted entry stayed on the card, collapsed.
    rows.add(2, "two entries written in the feed, one deleted in the calendar",
             "titleThenBody 0 0; titleThenBody 0 0; calendarDelete 0 0");
    // The feed's card of the emptied day lay below the fold: the calendar's card dropped the day,
    // and the feed listed it on, empty.
    rows.add(4, "a day below the feed's fold emptied in the calendar",
             "calendarAdd 1956291240 801193365 0; fullDiskDone 2223232927 3986459257 0; "
             "titleThenBody 3923755537 274716548 0; moodKeys 3130935972 48889827 3098217875; "
             "titleThenBody 2690832204 3991067936 0; widgetMood 302766447 4130656027 0; "
             "background 3000043185 613441023 1719872987; calendarAdd 4155153479 1907205998 0; "
             "calendarDelete 2851682112 2360904476 0");
    rows.add(1, "an entry below the fold deleted from the feed",
             "fullDiskDone 3748200814 623284462; fullDiskDone 1752431476 1135950327; calendarAdd 1008228702 3591730536; "
             "calendarAdd 3835324059 714813281; feedDelete 2833647567 1678859130");
    // The feed's header grew a line once scrolled, which moved the feed and its scroll again.
    rows.add(0, "the feed scrolled down to an older entry",
             "widgetMood 837897989 2949473432; widgetMood 2149592771 3526160462; calendarAdd 651195310 2754397269; "
             "calendarAdd 2396435822 3582445506; widgetMood 1313660462 330956408; calendarAdd 2169642215 1848057234; "
             "feedDelete 1130080340 1978247323");
    rows.add(1, "the body typed at once after Return in the title", "titleThenBody 0 0");
    rows.add(3, "the body typed 15 ms a key after Return in the title", "titleThenBody 0 1");
    rows.add(4, "the body typed 100 ms a key after Return in the title", "titleThenBody 0 2");
    rows.add(6, "Done on a full disk, then Done with space", "fullDiskDone 0 0");
    rows.add(5, "back and Save on a full disk, then Done with space", "fullDiskDone 0 1");
    rows.add(4, "an entry from the widget's mood link", "widgetMood 0 0; widgetMood 3 0");
    rows.add(3, "a PIN set, the app to the background and back on the main screen", "setPin 1 0 0; background 0 0 0");
    rows.add(6, "a PIN changed, the app to the background and back on an open entry",
             "setPin 1 0 0; setPin 2 0 0; background 0 1 0");
    // The first routes a reminder's tap or a link opens, each locked on coming back with a PIN set.
    rows.add(0, "a reminder's entry as the first route locks on coming back", "setPin 1 0 0; coldStart 0 0 1");
    rows.add(1, "the themes as the first route lock on coming back", "setPin 1 0 0; coldStart 0 1 1");
    rows.add(2, "the backup screen as the first route locks on coming back", "setPin 1 0 0; coldStart 0 2 1");
    rows.add(3, "a link's entry from the start locks on coming back", "setPin 1 0 0; coldStart 0 3 1");
    rows.add(4, "a reminder's entry as the first route with no PIN", "coldStart 0 0 1");
    // The splash, leaving as the start's link came, opened the entry: nothing followed it up.
    rows.add(5, "the fifth entry from a start's link brings the backup suggestion",
             "titleThenBody 3029932067 3436815342 0; widgetMood 1804770317 1972770660 0; "
             "titleThenBody 2450790312 3613486685 0; titleThenBody 1386029905 2273681506 0; "
             "coldStart 3392790819 439878767 3611062174");
    // A delete whose settings write fails keeps the entry whole, or tells before the user types.
    rows.add(5, "an entry edited after its delete failed", "titleThenBody 0 0 0; failedDelete 0 0 0");
    // A text longer than the window is tapped where it shows.
    rows.add(2, "a long entry edited after its delete failed",
             "fullDiskDone 1495561222 3494165200 0; failedDelete 4175789837 2679456136 30957999");
    // Keys typed as the mood question opens, shows and closes: none lost, Return chooses nothing.
    rows.add(6, "keys at 100 ms and Return while the mood question shows", "moodKeys 1200351177 3931872005 3544809506");
    rows.add(0, "keys at once and Return as the mood question opens", "moodKeys 3450645510 3207768564 3748987011");
    rows.add(1, "keys at 15 ms as the mood question opens", "moodKeys 0 1 1");
    // The template suggestion fell due over "Save changes?", closed it, and took the Return meant for Save.
    rows.add(2, "Return on \"Save changes?\" as the suggestion falls due", "tipQuestion 0 0 0");
    rows.add(3, "Return on \"Save changes?\" in the suggestion's last half second", "tipQuestion 800 3 0");
    rows.add(5, "Done as the suggestion falls due", "tipQuestion 650 1 0");
    rows.add(0, "the suggestion closed, the body typed", "tipQuestion 0 2 0");
    // The suggestion's entries are found by their own card: one of a mood alone beside another,
    // one whose body is a single word.
    rows.add(1, "an entry of a mood alone deleted from the feed beside another",
             "titleThenBody 0 0 0; tipQuestion 0 1 0; feedDelete 1 0 0");
    rows.add(3, "an entry of one word deleted in the calendar", "tipQuestion 0 2 0; calendarDelete 0 0 0");
    rows.add(6, "the fifth entry, left by back and Return, brings the backup suggestion",
             "titleThenBody 0 0 0; titleThenBody 0 0 0; titleThenBody 0 0 0; titleThenBody 0 0 0; tipQuestion 0 0 0");
}

void TestScreenJourneys::shrunkJourneys()
{
    QFETCH(QString, steps);
    const QString failure = run(stepsFrom(steps));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestScreenJourneys)
#include "tst_screen_journeys.moc"
