// The route table, the navigator's stack and results, and the route observer's name list.
#include "locator/dependencies.h"
#include "navigation/navigator.h"
#include "navigation/navigator_route_observer.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "root/app_routes.h"
#include "base/base_page_state.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QTest>
#include <QSignalSpy>
#include <QVariantMap>
#include <async/error_sink.h>
#include <locator/service_locator.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::runTask;

namespace {

// Drives the app's route table and its navigator without a real view, reading the outcome from the
// stack, the signals, the dialog model and the route observer's names. Data-driven tests take
// their rows from this list, from the table itself or from step scripts such as "push /note". Most
// navigation tests start from a fresh Fixture, so stack and names begin with the home route alone.
// Process-wide state is shared: the service locator filled in initTestCase, and the error sink,
// which two tests replace and then reset. The list order counts, since routeTable compares by
// position.
const QStringList routeNames = {"/welcome",
                                "/onboarding",
                                "/sign_in",
                                "/main",
                                "/pin",
                                "/note",
                                "/image_preview",
                                "/template_screen",
                                "/secure_access",
                                "/configure_pin",
                                "/change_pin",
                                "/change_pin_recovery_email",
                                "/recover_pin",
                                "/remove_pin",
                                "/daily_logging_reminder",
                                "/themes",
                                "/logging",
                                "/backup_screen",
                                "/restore_data",
                                "/backup_reminder",
                                "/delete_data",
                                "/streak",
                                "/debug",
                                "/backup_debug",
                                "/logging_debug"};

// Expected both to slide up and to open as full-screen dialogs; routeTable checks the two against
// the same flag. An entry must match the route name exactly, as contains compares whole strings.
const QStringList slideUpRoutes = {
    "/daily_logging_reminder", "/backup_reminder", "/secure_access", "/themes", "/debug", "/logging",
    "/backup_screen",          "/delete_data",     "/restore_data"};

// A navigator with the route observer, showing the home route.
struct Fixture {
    // Holds the stack under test; every Fixture has its own, so route ids and futures do not carry
    // over from one test to the next.
    Navigator navigator;
    NavigatorRouteObserver observer;
    Fixture()
    {
        // The table has to be in place before a test calls pushNamed, which throws
        // UnknownRouteError for every name until then.
        navigator.setRouteTable(appRoutes());
        // Added before setHome so that the observer sees the home route arrive; the tests rely on
        // "/" being the first name in its queue.
        navigator.addObserver(&observer);
        navigator.setHome({QUrl(QStringLiteral("qrc:/home.qml")), {}});
    }
};

// Runs a route's argument builder directly, without a navigator, so that its exceptions reach the
// test. The result of find is dereferenced unchecked: pass only names that are in the table.
QVariantMap inputs(const QString& route, const QVariant& arguments)
{
    return appRoutes().find(route)->inputs(arguments);
}

// Keeps no route when given to pushNamedAndRemoveUntil: even the home route goes, and the pushed
// page ends up alone at depth 1.
bool none(const Route&)
{
    return false;
}

// The dialog layer's rows as "id url", bottom to top.
QStringList dialogRows(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex i = model.index(row, 0);
        rows << QStringLiteral("%1 %2").arg(i.data(DialogLayerModel::RouteIdRole).toInt())
                    .arg(i.data(DialogLayerModel::UrlRole).toUrl().toString());
    }
    return rows;
}

// The navigator's dialog routes in the same form.
QStringList dialogRoutes(const Navigator& navigator, const QStringList& urls)
{
    QStringList rows;
    int n = 0;
    for (const Route& r : navigator.routes())
        if (r.kind == Route::Kind::dialog)
            rows << QStringLiteral("%1 %2").arg(r.id).arg(urls.value(n++));
    return rows;
}

// A state holder with an int state starting at 0, which counts its life-cycle calls for
// eachPageGetsItsOwnStateHolder and equalStatesAreNotEmitted.
struct TestCubit : BaseCubitObject, BaseCubit<TestCubit, int> {
    TestCubit()
        : BaseCubit(0)
    {
    }
    void init() override { ++inits; }
    void dispose() override { ++disposals; }
    // Opens the base's emit to the tests. It is called as a function here: where Qt's keyword
    // macro of the same name is active, emit expands to nothing and this line would do nothing.
    void set(int v) { emit(v); }
    int inits = 0;
    // Static because it is read after the holders are gone, when a member would have gone with
    // them. It therefore outlives a test and has to be set to 0 before use.
    static inline int disposals = 0;
};

// The smallest page state that can find a holder. The TestCubit factory must be registered before
// componentComplete is called on it.
struct TestPageState : BasePageState {
    TestCubit* cubit() const { return cubitAs<TestCubit>(); }
    std::shared_ptr<BaseCubitObject> lookUpCubit() const override { return lookUp<TestCubit>(); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first, and calls a
// test once per row of the slot with the same name plus "_data". A new test needs its declaration
// here to be run.
class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void routeTable_data();
    void routeTable();
    void slideTransitionNeedsANamedRoute();

    void routesWithoutArgumentsGiveDefaults();
    void argumentRecordsReachTheirScreens();
    void requiredOrMistypedArgumentsFailTheBuilder_data();
    void requiredOrMistypedArgumentsFailTheBuilder();
    void aFailingBuilderShowsTheErrorPageAndIsReported();
    void unknownRouteCannotBePushed();
    void aNavigatorOpensTheRoutesOfTheTableItWasHanded();
    void pageOfEachRoute_data();
    void pageOfEachRoute();
    void aRouteMissingItsPageFailsToBuild();
    void aPageTheViewCannotLoadGivesWayToTheErrorPage();

    void routeNameQueue_data();
    void routeNameQueue();
    void removedRoutesStayInTheQueue();
    void emptyQueueIsAProgrammingError();

    void popCompletesThePushWithItsResult();
    void replaceAndRemoveUntilCompleteTheRoutesTheyDrop();
    void homeIsNeverPopped();
    void backSwipeSparesFullScreenDialogs();
    void systemBackLeavesFullScreenDialogs();
    void backHandlerDecidesHowThePageLeaves();
    void dialogBarrierDismissesOnlyTheTopDialog();
    void dialogClosesItselfUnderAPageOpenedAboveIt_data();
    void dialogClosesItselfUnderAPageOpenedAboveIt();
    void dialogLayerFollowsTheStack_data();
    void dialogLayerFollowsTheStack();
    void dialogLayerRowsCarryWhatTheViewNeeds();
    void removeUntilTellsTheViewHowManyPagesStay_data();
    void removeUntilTellsTheViewHowManyPagesStay();

    void locatorGivesOneObserverAsNavigationStack();
    void eachPageGetsItsOwnStateHolder();
    void equalStatesAreNotEmitted();
};

// Runs the asynchronous set-up to its end before the first test; the locator tests further down
// depend on these registrations too.
void TestNavigation::initTestCase()
{
    // The services the route builders read ("/streak" reads the streak count).
    runTask(Dependencies::init());
}

// One row per name, tagged with that name so that a failure shows the route. The index is the
// position the route must have in the table.
void TestNavigation::routeTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("slidesUp");
    for (int i = 0; i < routeNames.size(); ++i)
        QTest::newRow(qPrintable(routeNames[i]))
            << i << routeNames[i] << slideUpRoutes.contains(routeNames[i]);
}

void TestNavigation::routeTable()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(bool, slidesUp);
    // The rows come from the list above, so a route added only to the table would pass unnoticed
    // without this count. QCOMPARE leaves the function on failure, which also keeps the index
    // below within range.
    QCOMPARE(int(appRoutes().routes().size()), 25);
    QCOMPARE(appRoutes().routes()[index].name, name);
    QCOMPARE(TransitionUtils::shouldUseSlideTransition(RouteSettings{name, {}}), slidesUp);

    Navigator navigator;
    navigator.setRouteTable(appRoutes());
    navigator.setHome({});
    // Left invalid for routes that can open without arguments. The two below refuse to build
    // without their record, and the push would then show the error page.
    QVariant arguments;
    if (name == "/image_preview")
        arguments = QVariant::fromValue(ImagePreviewScreenArguments{});
    else if (name == "/streak")
        arguments = QVariant::fromValue(StreakScreenArguments{});
    // The table lists developer screens, so find and routes() know them, but findRegistered
    // returns null where they may not be opened. Such a name behaves like an unknown one when
    // pushed.
    if (!appRoutes().findRegistered(name)) {
        // A developer screen in this (production) flavour: not registered at all.
        QVERIFY(name.endsWith(QLatin1String("debug")));
        QVERIFY_THROWS_EXCEPTION(UnknownRouteError, navigator.pushNamed(name, arguments));
        return;
    }
    navigator.pushNamed(name, arguments);
    // The flag set by the push has to agree with the transition checked above: "/themes" gives
    // true for both, "/note" false for both.
    QCOMPARE(navigator.routes().back().fullscreenDialog, slidesUp);
}

// The lookup is exact: no name, a trailing slash or another letter case each give the ordinary
// transition, although "/themes" itself slides up.
void TestNavigation::slideTransitionNeedsANamedRoute()
{
    QVERIFY(!TransitionUtils::shouldUseSlideTransition(RouteSettings{}));
    QVERIFY(!TransitionUtils::shouldUseSlideTransition(RouteSettings{QStringLiteral("/themes/"), {}}));
    QVERIFY(!TransitionUtils::shouldUseSlideTransition(RouteSettings{QStringLiteral("/Themes"), {}}));
}

// An invalid QVariant stands for a push without arguments. Flags then come out as false, and
// optional values as invalid.
void TestNavigation::routesWithoutArgumentsGiveDefaults()
{
    const QVariantMap main = inputs("/main", {});
    QCOMPARE(main.value("isFromOnboarding"), QVariant(false));
    QCOMPARE(main.value("shouldShowWelcomeBack"), QVariant(false));
    QCOMPARE(main.value("shouldShowPinScreen"), QVariant(false));
    // value returns an invalid QVariant for a missing key as well, so this holds whether the
    // builder leaves the key out or sets it to nothing.
    QVERIFY(!main.value("dialogName").isValid());

    const QVariantMap note = inputs("/note", {});
    QVERIFY(!note.value("note").isValid());
    QVERIFY(!note.value("dateTime").isValid());
    QVERIFY(!note.value("mood").isValid());
    QCOMPARE(note.value("shouldOpenTemplateScreen"), QVariant(false));
    QCOMPARE(note.value("isReadMode"), QVariant(false));

    QVERIFY(!inputs("/pin", {}).value("nextRouteSettings").isValid());
    // Routes without arguments ignore any they are given.
    QVERIFY(inputs("/themes", QVariant::fromValue(MainScreenArguments{})).isEmpty());
}

// Sets a few fields per record and looks for them under the property names of the screen, so
// renaming a property in a builder breaks the test.
void TestNavigation::argumentRecordsReachTheirScreens()
{
    MainScreenArguments main;
    main.shouldShowPinScreen = true;
    main.dialogName = QStringLiteral("streak");
    const QVariantMap m = inputs("/main", QVariant::fromValue(main));
    QCOMPARE(m.value("shouldShowPinScreen"), QVariant(true));
    QCOMPARE(m.value("dialogName"), QVariant(QStringLiteral("streak")));

    NoteScreenArguments note;
    note.mood = 4;
    note.dateTime = QDateTime(QDate(2026, 12, 13), QTime(21, 45));
    const QVariantMap n = inputs("/note", QVariant::fromValue(note));
    QCOMPARE(n.value("mood"), QVariant(4));
    QCOMPARE(n.value("dateTime").toDateTime(), *note.dateTime);
    // Not set on the record above, yet true, while the same route opened without a record gives
    // false. The two defaults differ, so passing a nearly empty record is not the same as passing
    // none.
    QCOMPARE(n.value("isReadMode"), QVariant(true));

    PinScreenArguments pin;
    pin.nextRouteSettings = RouteSettings{QStringLiteral("/main"), {}};
    // The next route travels as a whole RouteSettings inside the variant. Its name is optional, so
    // the expected text is wrapped to give QCOMPARE two values of the same type.
    QCOMPARE(inputs("/pin", QVariant::fromValue(pin)).value("nextRouteSettings").value<RouteSettings>().name,
             std::optional<QString>(QStringLiteral("/main")));

    // A bare QObject is enough, because only the pointer's identity is compared.
    QObject paths;
    const QVariantMap preview =
        inputs("/image_preview", QVariant::fromValue(ImagePreviewScreenArguments{2, &paths}));
    QCOMPARE(preview.value("index"), QVariant(2));
    QCOMPARE(preview.value("paths").value<QObject*>(), &paths);
    // The count is not part of the record: the builder reads it from a service set up in
    // initTestCase, and it is 0 as no entry has been logged. Only fromNote comes from the
    // argument.
    QCOMPARE(inputs("/streak", QVariant::fromValue(StreakScreenArguments{true})).value("streakActionsCount"),
             QVariant(0));
    QCOMPARE(inputs("/streak", QVariant::fromValue(StreakScreenArguments{true})).value("fromNote"),
             QVariant(true));
}

// Two kinds of failure: a required record left out, and a value of the wrong type. The map row has
// the right key and is still refused, as the record type itself is asked for. "/main", "/note" and
// "/pin" accept no arguments at all, but not the wrong ones.
void TestNavigation::requiredOrMistypedArgumentsFailTheBuilder_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QVariant>("arguments");
    QTest::newRow("/image_preview without") << "/image_preview" << QVariant();
    QTest::newRow("/streak without") << "/streak" << QVariant();
    QTest::newRow("/streak with a map") << "/streak" << QVariant(QVariantMap{{"fromNote", true}});
    QTest::newRow("/main with another record") << "/main" << QVariant::fromValue(NoteScreenArguments{});
    QTest::newRow("/note with another record") << "/note" << QVariant::fromValue(MainScreenArguments{});
    QTest::newRow("/pin with a text") << "/pin" << QVariant(QStringLiteral("/main"));
}

void TestNavigation::requiredOrMistypedArgumentsFailTheBuilder()
{
    QFETCH(QString, route);
    QFETCH(QVariant, arguments);
    QVERIFY_THROWS_EXCEPTION(RouteArgumentError, inputs(route, arguments));
}

// The same failure as above, but through the navigator: pushNamed does not throw, it reports the
// error once and shows a replacement page.
void TestNavigation::aFailingBuilderShowsTheErrorPageAndIsReported()
{
    QList<platform::ErrorReport> reports;
    // The sink is process-wide and this one writes to a local list by reference, so it must not
    // outlive the test.
    platform::setErrorSink([&](const platform::ErrorReport& r) { reports << r; });
    Fixture f;
    QSignalSpy pushed(&f.navigator, &Navigator::pagePushed);
    f.navigator.pushNamed("/streak");
    // Reset before the first check, because a failing QCOMPARE returns at once and would leave the
    // sink pointing at a destroyed list.
    platform::resetErrorSink();

    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].unhandled);
    QVERIFY(QString::fromStdString(reports[0].message).contains("/streak"));
    QCOMPARE(pushed.size(), 1);
    // The signal carries the route id first and the page url second, hence index 1.
    QCOMPARE(pushed[0][1].toUrl(), QUrl("qrc:/qt/qml/Diary/ScreenKit/navigation/RouteErrorPage.qml"));
    // The route is on the stack all the same.
    QCOMPARE(f.observer.lastRouteName(), QStringLiteral("/streak"));
}

// The name is looked up before anything changes: after the exception the stack is still one deep
// and the observer has heard of no new route.
void TestNavigation::unknownRouteCannotBePushed()
{
    Fixture f;
    QVERIFY_THROWS_EXCEPTION(UnknownRouteError, f.navigator.pushNamed("/settings"));
    QCOMPARE(f.navigator.depth(), 1);
    QCOMPARE(f.observer.routeNames(), QStringList{"/"});
}

// Names are resolved in the navigator's own table and not in appRoutes(), so "/streak" stays
// unknown here both before and after the table is set.
void TestNavigation::aNavigatorOpensTheRoutesOfTheTableItWasHanded()
{
    Navigator navigator;
    navigator.setHome({});
    // Before the app hands over its table, no name is known.
    QVERIFY_THROWS_EXCEPTION(UnknownRouteError, navigator.pushNamed("/streak"));
    // The page path is one that exists, since a missing page makes the build fail; only the name
    // and the builder belong to this test.
    navigator.setRouteTable(RouteTable({{"/only", "Feed/streak_screens/StreakScreen.qml",
                                         [](const QVariant&) { return QVariantMap{{"streakActionsCount", 3}}; }}}));
    QVERIFY_THROWS_EXCEPTION(UnknownRouteError, navigator.pushNamed("/streak"));
    navigator.pushNamed("/only");
    QCOMPARE(navigator.topRouteName(), QStringLiteral("/only"));
    // Home and "/only": neither failed push left a route behind.
    QCOMPARE(navigator.depth(), 2);
}

// Rows come from the table and not from the list at the top, so developer screens that are not
// registered have their pages checked as well.
void TestNavigation::pageOfEachRoute_data()
{
    QTest::addColumn<QString>("name");
    for (const RouteDefinition& r : appRoutes().routes())
        QTest::newRow(qPrintable(r.name)) << r.name;
}

void TestNavigation::pageOfEachRoute()
{
    QFETCH(QString, name);
    const RouteDefinition* route = appRoutes().find(name);
    QVariant arguments;
    if (name == "/image_preview")
        arguments = QVariant::fromValue(ImagePreviewScreenArguments{});
    else if (name == "/streak")
        arguments = QVariant::fromValue(StreakScreenArguments{});
    // Throws RoutePageError if the page is missing, so getting past this line already shows that
    // the route's path leads to a page.
    const RoutePage page = RouteTable::buildPage(*route, arguments);
    QCOMPARE(page.url, QUrl("qrc:/qt/qml/Diary/" + route->pagePath));
    // The builder runs a second time here, so it has to give equal maps for equal arguments.
    QCOMPARE(page.properties, route->inputs(arguments));
}

// The path lacks one letter. It is the build that fails, with an exception, and not the view later
// on.
void TestNavigation::aRouteMissingItsPageFailsToBuild()
{
    const RouteDefinition misspelt{"/streak", "Feed/streak_screens/StreakScren.qml",
                                   [](const QVariant&) { return QVariantMap(); }};
    QVERIFY_THROWS_EXCEPTION(RoutePageError, RouteTable::buildPage(misspelt, {}));
}

// Here the builder succeeds and the view fails afterwards. The test plays the view's part by
// reporting the route id with the loader's message.
void TestNavigation::aPageTheViewCannotLoadGivesWayToTheErrorPage()
{
    QList<platform::ErrorReport> reports;
    platform::setErrorSink([&](const platform::ErrorReport& r) { reports << r; });
    Fixture f;
    f.navigator.pushNamed("/note");
    const int note = f.navigator.routes().back().id;
    // The answer tells the view what to load in place of the broken page: a url and the properties
    // for it, among them the route name and the message.
    const QVariantMap shown = f.navigator.pageLoadFailed(note, QStringLiteral("Type NoteBody unavailable"));
    platform::resetErrorSink();

    const QUrl errorUrl("qrc:/qt/qml/Diary/ScreenKit/navigation/RouteErrorPage.qml");
    QCOMPARE(shown.value("url").toUrl(), errorUrl);
    QCOMPARE(shown.value("properties").toMap(),
             (QVariantMap{{"routeName", "/note"}, {"message", "Type NoteBody unavailable"}}));
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].unhandled);
    QVERIFY(QString::fromStdString(reports[0].message).contains("/note"));
    QVERIFY(QString::fromStdString(reports[0].message).contains("NoteBody"));
    // The route stays where it is.
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/note"));
    QCOMPARE(f.navigator.depth(), 2);
}

// Each step: "push NAME", "replace NAME", "until NAME" (push, removing everything), "dialog", "pop".
void TestNavigation::routeNameQueue_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("current");

    QTest::newRow("home only") << QStringList{} << QStringList{"/"} << "/";
    // Remove-until takes even the home route off the stack but leaves its name, so "/" is still
    // expected. The queue goes from "/" to "/", "/main", then gains "/note" and loses it again on
    // the pop.
    QTest::newRow("main by remove-until, note, back")
        << QStringList{"until /main", "push /note", "pop"} << QStringList{"/", "/main"} << "/main";
    QTest::newRow("pin replaced by main")
        << QStringList{"push /pin", "replace /main"} << QStringList{"/", "/main"} << "/main";
    // A dialog adds no name on opening and takes none away on closing, so the current name stays
    // that of the page beneath it.
    QTest::newRow("dialog over note")
        << QStringList{"push /note", "dialog"} << QStringList{"/", "/note"} << "/note";
    QTest::newRow("dialog closed") << QStringList{"push /note", "dialog", "pop"} << QStringList{"/", "/note"}
                                   << "/note";
    // After the push the queue is "/", "/main", and the dialog changes nothing. The replacement
    // then exchanges the last name, "/main", for "/note", although "/main" is still on the stack
    // below.
    QTest::newRow("a dialog replaced by a route drops the name below")
        << QStringList{"push /main", "dialog", "replace /note"} << QStringList{"/", "/note"} << "/note";
    QTest::newRow("themes over main and back")
        << QStringList{"until /main", "push /themes", "pop"} << QStringList{"/", "/main"} << "/main";
}

void TestNavigation::routeNameQueue()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, names);
    QFETCH(QString, current);
    Fixture f;
    for (const QString& step : steps) {
        const QString verb = step.section(' ', 0, 0);
        // Everything after the first space; empty for steps that consist of a verb alone.
        const QString name = step.section(' ', 1);
        if (verb == "push")
            f.navigator.pushNamed(name);
        else if (verb == "replace")
            f.navigator.pushReplacementNamed(name);
        else if (verb == "until")
            f.navigator.pushNamedAndRemoveUntil(name, none);
        else if (verb == "dialog")
            f.navigator.showDialog(QUrl("qrc:/dialog.qml"));
        else if (verb == "pop")
            QVERIFY(f.navigator.pop());
    }
    QCOMPARE(f.observer.routeNames(), names);
    QCOMPARE(f.observer.lastRouteName(), current);
}

void TestNavigation::removedRoutesStayInTheQueue()
{
    Fixture f;
    f.navigator.pushNamed("/main");
    f.navigator.pushNamed("/note");
    // Stops at the home route, so "/main" and "/note" go while "/" stays: depth 2 with "/welcome".
    // The queue only gains a name, which makes it longer than the stack.
    f.navigator.pushNamedAndRemoveUntil("/welcome", [](const Route& r) { return r.settings.name == "/"; });
    QCOMPARE(f.navigator.depth(), 2);
    QCOMPARE(f.observer.routeNames(), (QStringList{"/", "/main", "/note", "/welcome"}));
    // Popping brings the name of a route that is long gone back to the end.
    f.navigator.pop();
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/"));
    QCOMPARE(f.observer.lastRouteName(), QStringLiteral("/note"));
}

// No push has been observed, so the queue is empty. Asking for the last name, or handling a pop or
// replacement that has to take one away, throws std::logic_error and does not return an empty
// name.
void TestNavigation::emptyQueueIsAProgrammingError()
{
    NavigatorRouteObserver observer;
    Route named;
    named.settings.name = QStringLiteral("/main");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, observer.lastRouteName());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, observer.didPop(named, nullptr));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, observer.didReplace(&named, nullptr));
}

// The future returned by a push stays open while the route is on the stack, and the pop completes
// it with its result.
void TestNavigation::popCompletesThePushWithItsResult()
{
    Fixture f;
    const RouteFuture note = f.navigator.pushNamed("/note");
    QVERIFY(!note.isCompleted());
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 30));
    QVERIFY(f.navigator.pop(QVariant::fromValue(MainScreenResults{when, true})));
    // The future is a parameter and not a capture, because parameters are copied into the
    // coroutine's frame while captures belong to the lambda object. It is complete already, so
    // awaiting it gives the value straight away.
    const QVariant result =
        runTask([](RouteFuture future) -> QCoro::Task<QVariant> { co_return co_await future; }(note));
    QCOMPARE(result.value<MainScreenResults>(), (MainScreenResults{when, true}));

    // Popped without a result: none.
    const RouteFuture streak = f.navigator.pushNamed("/streak", QVariant::fromValue(StreakScreenArguments{}));
    f.navigator.pop();
    QVERIFY(!runTask([](RouteFuture future) -> QCoro::Task<QVariant> { co_return co_await future; }(streak))
                 .isValid());
}

// Whoever awaits a route must get an answer however the route leaves, or that coroutine would wait
// forever.
void TestNavigation::replaceAndRemoveUntilCompleteTheRoutesTheyDrop()
{
    Fixture f;
    const RouteFuture pin = f.navigator.pushNamed("/pin");
    // The third argument is the result for the route being replaced, not for the new one.
    f.navigator.pushReplacementNamed("/main", {}, QStringLiteral("replaced"));
    QVERIFY(pin.isCompleted());
    QCOMPARE(runTask([](RouteFuture fu) -> QCoro::Task<QVariant> { co_return co_await fu; }(pin)).toString(),
             QStringLiteral("replaced"));

    const RouteFuture note = f.navigator.pushNamed("/note");
    const RouteFuture dialog = f.navigator.showDialog(QUrl("qrc:/dialog.qml"));
    // The stack is home, "/main", "/note" and the dialog. All four go, so "/welcome" becomes the
    // bottom route, and with nothing below it canPop is false.
    const RouteFuture welcome = f.navigator.pushNamedAndRemoveUntil("/welcome", none);
    QVERIFY(note.isCompleted());
    QVERIFY(dialog.isCompleted());
    QVERIFY(!welcome.isCompleted());
    QCOMPARE(f.navigator.depth(), 1);
    QVERIFY(!f.navigator.canPop());
}

// With one route left, pop returns false and changes nothing; the observer is not told either, so
// "/" remains.
void TestNavigation::homeIsNeverPopped()
{
    Fixture f;
    QVERIFY(!f.navigator.pop());
    QCOMPARE(f.navigator.depth(), 1);
    QCOMPARE(f.observer.routeNames(), QStringList{"/"});
}

void TestNavigation::backSwipeSparesFullScreenDialogs()
{
    Fixture f;
    f.navigator.pushNamed("/main");
    f.navigator.pushNamed("/themes");
    // "/themes" opens as a full-screen dialog, and the gesture is refused there. The plain pop
    // below still works, and "/note", an ordinary page, gives way to the gesture.
    QVERIFY(!f.navigator.popByGesture());
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/themes"));
    f.navigator.pop();
    f.navigator.pushNamed("/note");
    QVERIFY(f.navigator.popByGesture());
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/main"));
}

// Esc leaves a full-screen dialog (a settings screen) as its back icon does, which the swipe
// does not.
void TestNavigation::systemBackLeavesFullScreenDialogs()
{
    Fixture f;
    f.navigator.pushNamed("/main");
    f.navigator.pushNamed("/daily_logging_reminder");
    QVERIFY(f.navigator.handleBack());
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/main"));

    f.navigator.pushNamed("/backup_reminder");
    int saved = 0;
    // Handlers belong to a route id. Once one is set, handleBack runs it in place of the pop and
    // still returns true, meaning the event was used and not that the page left.
    f.navigator.setBackHandler(f.navigator.topRouteId(), [&saved] { ++saved; });
    QVERIFY(!f.navigator.popByGesture());
    QVERIFY(f.navigator.handleBack());
    // One and not two: the refused gesture before it did not run the handler.
    QCOMPARE(saved, 1);
    // The action decides: it did not pop.
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/backup_reminder"));
}

void TestNavigation::backHandlerDecidesHowThePageLeaves()
{
    Fixture f;
    f.navigator.pushNamed("/main");
    f.navigator.pushNamed("/note");
    const int note = f.navigator.topRouteId();
    int calls = 0;
    // The handler leaves by itself, which drops it with its route.
    f.navigator.setBackHandler(note, [&] {
        // Counted before the pop, since the pop discards the very handler that is running.
        ++calls;
        f.navigator.pop();
    });

    f.navigator.showDialog(QUrl("qrc:/dialog.qml"));
    QVERIFY(f.navigator.handleBack()); // a dialog on top closes first
    QCOMPARE(calls, 0);
    QCOMPARE(f.navigator.topRouteId(), note);

    QVERIFY(f.navigator.handleBack());
    QCOMPARE(calls, 1);
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/main"));
    // "/main" has no handler of its own, so the gesture pops it directly, and the count stays at 1
    // because the note's handler went with its route.
    QVERIFY(f.navigator.popByGesture());
    QCOMPARE(calls, 1);
    QCOMPARE(f.navigator.depth(), 1);
}

void TestNavigation::dialogBarrierDismissesOnlyTheTopDialog()
{
    Fixture f;
    f.navigator.pushNamed("/note");
    // The last argument switches off closing by the barrier. The tap is ignored and the depth
    // stays at 3: home, "/note" and the dialog. A direct pop still closes it.
    f.navigator.showDialog(QUrl("qrc:/locked.qml"), {}, false);
    const int locked = f.navigator.routes().back().id;
    f.navigator.dismissDialog(locked);
    QCOMPARE(f.navigator.depth(), 3);
    f.navigator.pop();
    f.navigator.showDialog(QUrl("qrc:/open.qml"));
    // A late tap carries the id of a dialog that has left. It must not close the one now on top,
    // so the depth stays at 3.
    f.navigator.dismissDialog(locked); // gone already
    QCOMPARE(f.navigator.depth(), 3);
    f.navigator.dismissDialog(f.navigator.routes().back().id);
    QCOMPARE(f.navigator.topRouteName(), QStringLiteral("/note"));
}

// The first column picks the call to make. A barrier has no answer to give, so its row expects an
// invalid result.
void TestNavigation::dialogClosesItselfUnderAPageOpenedAboveIt_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("its button") << "button" << QVariant(true);
    QTest::newRow("its cancel") << "button" << QVariant();
    QTest::newRow("its barrier") << "barrier" << QVariant();
    QTest::newRow("the top dialog") << "top" << QVariant(QStringLiteral("done"));
}

// A link opens an entry while a dialog is up: the dialog's answer closes the dialog alone.
void TestNavigation::dialogClosesItselfUnderAPageOpenedAboveIt()
{
    QFETCH(QString, how);
    QFETCH(QVariant, result);
    Fixture f;
    const RouteFuture dialog = f.navigator.showDialog(QUrl("qrc:/question.qml"));
    const int dialogId = f.navigator.topRouteId();
    const RouteFuture note = f.navigator.pushNamed("/note");
    const int noteId = f.navigator.topRouteId();
    // Watches from here on, when the stack is home, dialog, "/note". Removing the dialog from the
    // middle must not tell the view to pop a page, so the spy has to stay empty.
    QSignalSpy popped(&f.navigator, &Navigator::pagePopped);

    if (how == "button")
        QVERIFY(f.navigator.closeDialog(dialogId, result));
    else if (how == "barrier")
        f.navigator.dismissDialog(dialogId);
    else
        QVERIFY(f.navigator.closeTopDialog(result));

    QVERIFY(dialog.isCompleted());
    QCOMPARE(runTask([](RouteFuture fu) -> QCoro::Task<QVariant> { co_return co_await fu; }(dialog)), result);
    QVERIFY(!note.isCompleted());
    QCOMPARE(f.navigator.depth(), 2);
    // The page above keeps its id and its open future; a plain pop would have taken this page and
    // given it the dialog's answer.
    QCOMPARE(f.navigator.topRouteId(), noteId);
    QCOMPARE(f.navigator.dialogs()->rowCount(), 0);
    QCOMPARE(popped.size(), 0);
    QCOMPARE(f.observer.lastRouteName(), QStringLiteral("/note"));
    // Closed already: a second answer closes nothing else.
    QVERIFY(!f.navigator.closeDialog(dialogId));
    QVERIFY(!f.navigator.closeTopDialog());
    QCOMPARE(f.navigator.topRouteId(), noteId);
}

// Steps: "dialog", "locked" (a dialog the barrier does not close), "push NAME", "replace NAME",
// "until" (push "/welcome", removing everything), "pop", "barrier" (a tap on the top barrier), "home".
void TestNavigation::dialogLayerFollowsTheStack_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("dialogs");

    QTest::newRow("one") << QStringList{"dialog"} << 1;
    QTest::newRow("two stacked") << QStringList{"dialog", "push /note", "dialog"} << 2;
    QTest::newRow("popped") << QStringList{"dialog", "dialog", "pop"} << 1;
    QTest::newRow("barrier") << QStringList{"dialog", "barrier"} << 0;
    QTest::newRow("locked barrier") << QStringList{"locked", "barrier"} << 1;
    QTest::newRow("replaced by a page") << QStringList{"dialog", "dialog", "replace /note"} << 1;
    QTest::newRow("removed by remove-until") << QStringList{"dialog", "push /note", "dialog", "until"} << 0;
    QTest::newRow("a page popped under none") << QStringList{"push /main", "dialog", "pop", "pop"} << 0;
    QTest::newRow("home anew") << QStringList{"dialog", "push /note", "dialog", "home"} << 0;
}

void TestNavigation::dialogLayerFollowsTheStack()
{
    QFETCH(QStringList, steps);
    QFETCH(int, dialogs);
    Fixture f;
    // Checks the model's signals and indexes at every change and reports faults as test failures,
    // so a row removed without its notifications is caught even if the final rows are right.
    QAbstractItemModelTester tester(f.navigator.dialogs(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList urls; // of the dialogs on the stack, bottom to top
    for (const QString& step : steps) {
        const QString verb = step.section(' ', 0, 0);
        const QString name = step.section(' ', 1);
        // Taken before the step, because afterwards the top is another route and no longer tells
        // whether a dialog has left.
        const bool topIsDialog = f.navigator.routes().back().kind == Route::Kind::dialog;
        if (verb == "dialog" || verb == "locked") {
            // Numbered by the dialogs open at the time: the first is dialog0, the next dialog1.
            // Different urls on the stack let the comparison catch a wrong order.
            urls << QStringLiteral("qrc:/dialog%1.qml").arg(urls.size());
            f.navigator.showDialog(QUrl(urls.last()), {}, verb == "dialog");
        } else if (verb == "push") {
            f.navigator.pushNamed(name);
        } else if (verb == "replace") {
            f.navigator.pushReplacementNamed(name);
            if (topIsDialog)
                urls.removeLast();
        } else if (verb == "until") {
            f.navigator.pushNamedAndRemoveUntil("/welcome", none);
            urls.clear();
        } else if (verb == "pop") {
            QVERIFY(f.navigator.pop());
            if (topIsDialog)
                urls.removeLast();
        } else if (verb == "barrier") {
            // A locked dialog stays after the tap, so the expected list shrinks only when the
            // depth did.
            const int before = f.navigator.depth();
            f.navigator.dismissDialog(f.navigator.routes().back().id);
            if (f.navigator.depth() < before)
                urls.removeLast();
        } else if (verb == "home") {
            f.navigator.setHome({QUrl(QStringLiteral("qrc:/home.qml")), {}});
            urls.clear();
        }
        // Compared after every step and not only at the end, which shows the step where the model
        // and the stack part ways.
        QCOMPARE(dialogRows(*f.navigator.dialogs()), dialogRoutes(f.navigator, urls));
    }
    QCOMPARE(f.navigator.dialogs()->rowCount(), dialogs);
}

void TestNavigation::dialogLayerRowsCarryWhatTheViewNeeds()
{
    Fixture f;
    QAbstractItemModel& model = *f.navigator.dialogs();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QVariantMap properties{{"title", "Delete?"}, {"count", 2}};
    f.navigator.showDialog(QUrl("qrc:/confirm.qml"), properties, false);
    const QModelIndex row = model.index(0, 0);
    QCOMPARE(row.data(DialogLayerModel::RouteIdRole).toInt(), f.navigator.routes().back().id);
    QCOMPARE(row.data(DialogLayerModel::UrlRole).toUrl(), QUrl("qrc:/confirm.qml"));
    QCOMPARE(row.data(DialogLayerModel::InitialPropertiesRole).toMap(), properties);
    QCOMPARE(row.data(DialogLayerModel::BarrierDismissibleRole).toBool(), false);
    // The view's delegate reads these by name.
    const QList<QByteArray> names = model.roleNames().values();
    for (const char* name : {"routeId", "url", "initialProperties", "barrierDismissible"})
        QVERIFY2(names.contains(name), name);
}

// The kept route is the one at which removal stops. For "/main" the pages "/" and "/main" stay, so
// 2, and both dialogs above go. For "/note" only the upper dialog goes: no page leaves, the lower
// dialog remains, and the view gets a plain push.
void TestNavigation::removeUntilTellsTheViewHowManyPagesStay_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("keptPages"); // -1: pushed, no page removed
    QTest::addColumn<int>("keptDialogs");
    // Under the push: "/", "/main", a dialog, "/note", a dialog.
    QTest::newRow("none") << QString() << 0 << 0;
    QTest::newRow("home") << "/" << 1 << 0;
    QTest::newRow("main") << "/main" << 2 << 0;
    QTest::newRow("note, the top page: a plain push") << "/note" << -1 << 1;
}

void TestNavigation::removeUntilTellsTheViewHowManyPagesStay()
{
    QFETCH(QString, kept);
    QFETCH(int, keptPages);
    QFETCH(int, keptDialogs);
    Fixture f;
    f.navigator.pushNamed("/main");
    f.navigator.showDialog(QUrl("qrc:/a.qml"));
    f.navigator.pushNamed("/note");
    f.navigator.showDialog(QUrl("qrc:/b.qml"));
    // Created after the stack is built, so that both spies see only the signals of the call below.
    QSignalSpy replaced(&f.navigator, &Navigator::pagePushedAndRemovedUntil);
    QSignalSpy pushed(&f.navigator, &Navigator::pagePushed);
    f.navigator.pushNamedAndRemoveUntil("/welcome",
                                        [&](const Route& r) { return r.settings.name == std::optional(kept); });
    const int welcome = f.navigator.routes().back().id;
    if (keptPages < 0) {
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed[0][0].toInt(), welcome);
    } else {
        QCOMPARE(pushed.size(), 0);
        QCOMPARE(replaced.size(), 1);
        // The signal gives the number of pages to keep, counted without dialogs, and then the id
        // of the new route.
        QCOMPARE(replaced[0][0].toInt(), keptPages);
        QCOMPARE(replaced[0][1].toInt(), welcome);
    }
    QCOMPARE(f.navigator.dialogs()->rowCount(), keptDialogs);
}

// Both types must lead to one object: the navigator writes to it as an observer and others read it
// as the stack. Qt Test's order puts this before the test that registers the TestCubit factory in
// the same locator.
void TestNavigation::locatorGivesOneObserverAsNavigationStack()
{
    auto& locator = platform::ServiceLocator::instance();
    auto observer = locator.get<NavigatorRouteObserver>();
    auto stack = locator.get<NavigationStack>();
    // Cast to the base before comparing, so that both sides are pointers of the same type to the
    // same part of the object.
    QCOMPARE(static_cast<NavigationStack*>(observer.get()), stack.get());
    const auto& order = locator.registrationOrder();
    QCOMPARE(order.back(), std::string("NavigationStack"));
    QCOMPARE(order[order.size() - 2], std::string("NavigatorRouteObserver"));

    Navigator navigator;
    navigator.setRouteTable(appRoutes());
    navigator.addObserver(observer.get());
    navigator.setHome({});
    navigator.pushNamed("/image_preview", QVariant::fromValue(ImagePreviewScreenArguments{}));
    // NavigatorPlus is given no navigator here; it finds the name because the local one reports to
    // the observer held by the locator.
    QCOMPARE(NavigatorPlus::getCurrentScreenName(), QStringLiteral("/image_preview"));
}

void TestNavigation::eachPageGetsItsOwnStateHolder()
{
    auto& locator = platform::ServiceLocator::instance();
    // The factory makes a new holder at each lookup. A shared instance would give both pages the
    // same pointer and fail the comparison below.
    locator.registerFactory<TestCubit>([] { return std::make_shared<TestCubit>(); });

    TestCubit::disposals = 0;
    {
        TestPageState a, b;
        a.componentComplete();
        b.componentComplete();
        QVERIFY(a.cubit() && b.cubit());
        QVERIFY(a.cubit() != b.cubit());
        QCOMPARE(a.cubit()->inits, 1);
        QCOMPARE(TestCubit::disposals, 0);
    }
    QCOMPARE(TestCubit::disposals, 2);
}

// The state starts at 0, so setting 0 is silent. The first 3 is a change and the second is not,
// which makes one signal for three calls.
void TestNavigation::equalStatesAreNotEmitted()
{
    TestCubit cubit;
    QSignalSpy changed(&cubit, &BaseCubitObject::stateChanged);
    cubit.set(0);
    QCOMPARE(changed.size(), 0);
    cubit.set(3);
    cubit.set(3);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(cubit.state(), 3);
}

// Supplies main with the application object that Qt needs. The include after it brings in the
// meta-object code, which a class with Q_OBJECT declared in a source file requires.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
