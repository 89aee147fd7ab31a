// The calendar and insights tabs inside the running app root, under a fixed clock
// (Wednesday 18 March 2026, Europe/Berlin) and a seeded diary: the month grid in en_US, de and
// ru, swiping and moving months, the selected day changed from outside (the tab button tapped
// again, the add button's returned date), the mood ring and mood line computed from small
// diaries (empty, one entry, a full month, a month across a daylight-saving change), and the
// tabs' cards. Saves main_tabs_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "localizations/localization_scope.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "host_channels/native_interaction.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "service/insights_service.h"
#include "service/analytics_service.h"
#include "models/settings_model.h"
#include "main/calendar/calendar_tab_state.h"
#include "main/main_screen_controller.h"
#include "main/insights/insights_tab_state.h"
#include "main/insights/mood_chart_geometry.h"
#include "main/insights/moods_line_chart.h"
#include "widgets/pickers/observables.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QEasingCurve>
#include <QPointer>
#include <QSignalSpy>
#include <QVariantList>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <testing/stepped_animations.h>
#include <time/clock.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

const QDate kToday(2026, 3, 18);

Note entryOn(QDate day, int mood, int hour = 12)
{
    const qint64 key = QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
    return Note(NoteFields{.id = -1, .dateTimeKey = key, .creationDateTimeKey = key, .mood = mood,
                           .title = QStringLiteral("Day %1").arg(day.day()),
                           .content = QStringLiteral(R"([{"insert":"A day\n"}])")});
}

// Days as offsets from today, each with the moods of its entries.
using Days = QList<QPair<int, QList<int>>>;

NotesByDate indexOf(QDate today, const Days& days)
{
    NotesByDate index;
    for (const auto& [offset, moods] : days) {
        const QDate day = today.addDays(offset);
        QList<Note> notes;
        for (int mood : moods)
            notes.append(entryOn(day, mood));
        index.insert(DiaryDate::fromDate(day), notes);
    }
    return index;
}

// A month of writing: every day but a few, moods rising and falling, one day without a mood.
Days seededMonth()
{
    Days days;
    for (int offset = -29; offset <= 0; ++offset) {
        if (offset == -24 || offset == -17 || offset == -16 || offset == -3)
            continue;
        const int mood = 1 + ((offset + 40) * 7 / 3) % 5;
        days.append({offset, offset == -10 ? QList<int>{0} : offset == -6 ? QList<int>{5, 2} : QList<int>{mood}});
    }
    return days;
}

} // namespace

Q_DECLARE_METATYPE(Days)

class TestMainTabs : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void moodLine_data();
    void moodLine();
    void curveNeverOvershoots_data();
    void curveNeverOvershoots();
    void ring_data();
    void ring();

    void monthGrid_data();
    void monthGrid();
    void dayTapKeepsThePage();
    void swipeAndToday();
    void dateDialogCancelled();
    void selectedDayFromOutside();
    void reTapOnTodayBringsTodaysMonthAndBounces();

    void insideTheMainScreen();
    void entryAddedThenDeletedOnAnEmptyDay();
    void insightsCards();
    void insightsTaps();
    void screenshots_data();
    void screenshots();

private:
    void prepareStart() override;
    void initCase() override;
    void cleanupCase() override;
    QQuickView* view() const { return m_root.view.get(); }
    QQuickItem* createTab(const QString& path);
    // The tabs' own events; the template banner's are checked with the banner.
    QStringList events() const
    {
        QStringList own = m_root.trackedEvents();
        own.removeIf([](const QString& e) { return e.startsWith(QLatin1String("TemplateBanner")); });
        return own;
    }
    void setLocale(const QString& locale);
    void seed(const Days& days);
    CalendarTabState* calendarLogic() const
    {
        return m_tab ? m_tab->property("logic").value<CalendarTabState*>() : nullptr;
    }
    // A day cell of the page the calendar shows.
    QQuickItem* cell(const QString& key) const
    {
        QQuickItem* page = findItem(m_tab, "monthPage:" + QString::number(calendarLogic()->page()));
        return page ? findItem(page, "cell:" + key) : nullptr;
    }
    void tapCell(const QString& key)
    {
        QQuickItem* item = cell(key);
        QVERIFY2(item, qPrintable(key));
        tapItem(view(), item);
    }
    void tap(const QString& name)
    {
        QQuickItem* item = findItem(m_tab, name);
        QVERIFY2(item, qPrintable(name));
        tapItem(view(), item);
    }

    std::shared_ptr<platform::FixedClock> m_clock;
    QQuickItem* m_tab = nullptr;
    QQuickItem* m_page = nullptr;
    DateTimeObservable m_selected;
};

void TestMainTabs::prepareStart()
{
    m_clock = std::make_shared<platform::FixedClock>(QDateTime(kToday, QTime(10, 0)));
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(m_clock, "Clock");
}

void TestMainTabs::initCase()
{
    m_root.host.clearCalls();
    m_clock->set(QDateTime(kToday, QTime(10, 0)));
    m_selected.setValue(QDateTime(kToday, QTime(10, 0)));
    setLocale(QStringLiteral("en_US"));
}

void TestMainTabs::cleanupCase()
{
    delete m_tab;
    m_tab = nullptr;
    delete m_page;
    m_page = nullptr;
    while (NavigationService::navigator().depth() > 1)
        NavigationService::navigator().pop();
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(QStringLiteral("pink"))));
}

void TestMainTabs::setLocale(const QString& locale)
{
    LocalizationScope::load(LocaleId::parse(locale));
}

void TestMainTabs::seed(const Days& days)
{
    runTask(NotesModel::instance().clearDatabase());
    for (const auto& [offset, moods] : days)
        for (int mood : moods)
            runTask(NotesModel::instance().addNote(entryOn(kToday.addDays(offset), mood)));
    NotesModel::instance().clearLastModifiedNoteInfo();
}

QQuickItem* TestMainTabs::createTab(const QString& path)
{
    QQmlComponent component(view()->engine(), QUrl(QStringLiteral("qrc:/qt/qml/Diary/") + path));
    QObject* object = component.beginCreate(view()->engine()->rootContext());
    if (!object) {
        qWarning() << component.errors();
        return nullptr;
    }
    if (path.contains(QLatin1String("Calendar")))
        object->setProperty("selectedDate", QVariant::fromValue(&m_selected));
    component.completeCreate();
    // The main screen's page colour under the tab.
    QQmlComponent page(view()->engine());
    page.setData("import QtQuick\nimport Plinth.Ui\nRectangle { color: ThemeProvider.theme.colors.backgroundFloor2 }",
                 QUrl());
    m_page = qobject_cast<QQuickItem*>(page.create());
    m_page->setParentItem(view()->contentItem());
    m_page->setSize(QSizeF(view()->width(), view()->height()));
    m_page->setZ(1000);
    m_tab = qobject_cast<QQuickItem*>(object);
    m_tab->setParentItem(m_page);
    m_tab->setSize(m_page->size());
    waitForStillPicture(view(), 1000); // laid out and drawn
    return m_tab;
}

// --- the charts' numbers ------------------------------------------------------------------

void TestMainTabs::moodLine_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<Days>("days");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QList<bool>>("dots");

    QTest::newRow("empty") << kToday << Days{} << QList<QPointF>{} << 0 << QList<bool>{};
    QTest::newRow("one entry today") << kToday << Days{{0, {4}}} << QList<QPointF>{{30, 4}} << 0 << QList<bool>{true};
    // A lone point is drawn as a dot wherever it stands; its mood averages over moods only.
    QTest::newRow("one day, 5 days ago") << kToday << Days{{-5, {2, 0, 5}}} << QList<QPointF>{{25, 3.5}} << 0
                                         << QList<bool>{true};
    QTest::newRow("29 days ago is 1, 30 days ago is out, no mood is out")
        << kToday << Days{{-30, {5}}, {-29, {1}}, {-2, {0}}, {0, {3}}} << QList<QPointF>{{1, 1}, {30, 3}} << 1
        << QList<bool>{false, true};
    QList<QPointF> month;
    QList<bool> monthDots;
    for (int x = 1; x <= 30; ++x) {
        month << QPointF(x, 1 + (x % 5));
        monthDots << (x == 30);
    }
    Days full;
    for (int x = 1; x <= 30; ++x)
        full.append({x - 30, {1 + (x % 5)}});
    QTest::newRow("full month") << kToday << full << month << 29 << monthDots;
    // Europe/Berlin springs forward on 29 March 2026: counted in calendar days, the days on
    // either side of the 23-hour day stay one apart and every x stays whole.
    Days acrossDst;
    for (int x = 1; x <= 30; ++x)
        acrossDst.append({x - 30, {1 + (x % 5)}});
    QTest::newRow("month across the spring change") << QDate(2026, 4, 10) << acrossDst << month << 29 << monthDots;
    // And falls back on 25 October 2026.
    QTest::newRow("month across the autumn change") << QDate(2026, 11, 5) << acrossDst << month << 29 << monthDots;
}

void TestMainTabs::moodLine()
{
    QFETCH(QDate, today);
    QFETCH(Days, days);
    QFETCH(QList<QPointF>, points);
    QFETCH(int, segments);
    QFETCH(QList<bool>, dots);
    m_clock->set(QDateTime(today, QTime(23, 30)));

    const auto data = InsightsService::instance().prepareMoodsChartData(indexOf(today, days));
    const auto computed = MoodChartGeometry::moodPoints(data, today);
    QCOMPARE(QList<QPointF>(computed.begin(), computed.end()), points);

    MoodsLineChart chart;
    QVariantList input;
    for (const QPointF& p : points)
        input << p;
    chart.setPoints(input);
    QCOMPARE(chart.segments().size(), segments);
    QList<bool> hasDot;
    for (const QPointF& p : computed)
        hasDot << MoodsLineChart::hasDot(computed, p);
    QCOMPARE(hasDot, dots);
    // The segments join up from the first point to the last.
    const auto curve = MoodChartGeometry::smoothSegments(computed);
    for (size_t i = 0; i < curve.size(); ++i) {
        QCOMPARE(curve[i].from, computed[i]);
        QCOMPARE(curve[i].to, computed[i + 1]);
    }
}

void TestMainTabs::curveNeverOvershoots_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::newRow("peak") << QList<QPointF>{{1, 1}, {2, 5}, {3, 1}};
    QTest::newRow("plateau then drop") << QList<QPointF>{{1, 5}, {2, 4.6}, {3, 5}, {4, 1}, {5, 1}};
    QTest::newRow("uneven gaps") << QList<QPointF>{{1, 1}, {2, 5}, {29, 2}, {30, 5}};
    QTest::newRow("steady rise") << QList<QPointF>{{1, 1}, {2, 2.5}, {3, 4}, {4, 5}};
}

void TestMainTabs::curveNeverOvershoots()
{
    QFETCH(QList<QPointF>, points);
    const std::vector<QPointF> input(points.begin(), points.end());
    const auto curve = MoodChartGeometry::smoothSegments(input);
    QCOMPARE(int(curve.size()), points.size() - 1);
    for (const auto& s : curve) {
        for (const QPointF& c : {s.control1, s.control2}) {
            QVERIFY(c.y() >= std::min(s.from.y(), s.to.y()) && c.y() <= std::max(s.from.y(), s.to.y()));
            QVERIFY(c.x() >= s.from.x() && c.x() <= s.to.x());
        }
    }
    // A peak or trough leaves flat; a steady rise is really curved (not straight lines).
    for (size_t i = 1; i + 1 < input.size(); ++i) {
        const bool turns = (input[i].y() - input[i - 1].y()) * (input[i + 1].y() - input[i].y()) <= 0;
        if (turns)
            QCOMPARE(curve[i].control1.y(), input[i].y());
    }
    if (QByteArray(QTest::currentDataTag()) == "steady rise") {
        const auto& middle = curve[1];
        QVERIFY(middle.control1.x() > middle.from.x());
        QVERIFY(middle.control1.y() > middle.from.y());
    }
}

void TestMainTabs::ring_data()
{
    QTest::addColumn<QList<int>>("moods");
    QTest::addColumn<QList<double>>("sweeps");
    QTest::addColumn<QStringList>("percents");
    QTest::newRow("empty") << QList<int>{} << QList<double>{} << QStringList{};
    QTest::newRow("one entry") << QList<int>{4} << QList<double>{360} << QStringList{"100%"};
    QTest::newRow("thirds round alone") << QList<int>{1, 3, 5} << QList<double>{120, 120, 120}
                                        << QStringList{"33%", "33%", "33%"};
    QTest::newRow("largest first, no mood left out") << QList<int>{2, 2, 2, 5, 0}
                                                     << QList<double>{270, 90} << QStringList{"75%", "25%"};
}

void TestMainTabs::ring()
{
    QFETCH(QList<int>, moods);
    QFETCH(QList<double>, sweeps);
    QFETCH(QStringList, percents);
    const auto sections = InsightsService::instance().prepareMoodsTrendsData(indexOf(kToday, {{0, moods}}));
    const auto arcs = MoodChartGeometry::ringArcs(sections);
    QCOMPARE(int(arcs.size()), sweeps.size());
    double start = 0;
    QStringList texts;
    for (int i = 0; i < sweeps.size(); ++i) {
        QCOMPARE(arcs[i].startAngle, start);
        QVERIFY(qFuzzyCompare(arcs[i].sweepAngle, sweeps[i]));
        QCOMPARE(arcs[i].color, sections[i].color);
        start += arcs[i].sweepAngle;
        texts << MoodChartGeometry::percentText(sections[i].share);
    }
    QCOMPARE(texts, percents);
}

// --- the calendar tab -----------------------------------------------------------------------

void TestMainTabs::monthGrid_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("weekdays");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<QString>("lastCell");
    // March 2026 starts on a Sunday.
    QTest::newRow("en_US") << "en_US" << QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"} << "March"
                           << "2026-03-01" << "2026-04-11";
    QTest::newRow("de") << "de" << QStringList{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"} << "März"
                        << "2026-02-23" << "2026-04-05";
    QTest::newRow("ru") << "ru" << QStringList{"ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ", "ВС"} << "Март"
                        << "2026-02-23" << "2026-04-05";
}

void TestMainTabs::monthGrid()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, weekdays);
    QFETCH(QString, title);
    QFETCH(QString, firstCell);
    QFETCH(QString, lastCell);
    seed({{0, {4}}, {-2, {1}}, {-20, {3}}});
    setLocale(locale);
    m_selected.setValue(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
    QVERIFY(createTab(QStringLiteral("Feed/main/calendar/CalendarTab.qml")));
    CalendarTabState* logic = calendarLogic();

    QCOMPARE(logic->weekdays(), weekdays);
    QCOMPARE(findItem(m_tab, "monthTitle")->property("text").toString(), title);
    const QVariantList cells = logic->monthDays(logic->page());
    QCOMPARE(cells.size(), 42);
    QCOMPARE(cells.first().toMap().value("key").toString(), firstCell);
    QCOMPARE(cells.last().toMap().value("key").toString(), lastCell);

    // Today, the selected day and the days with entries, as drawn.
    QVERIFY(waitUntil([&] { return cell("2026-03-18"); }));
    auto cellInfo = [&](const QString& key) { return cell(key)->property("day").toMap(); };
    QVERIFY(cellInfo("2026-03-18").value("today").toBool());
    QVERIFY(!cellInfo("2026-03-18").value("selected").toBool());
    QVERIFY(cellInfo("2026-03-16").value("selected").toBool());
    QVERIFY(cellInfo("2026-03-16").value("hasNotes").toBool());
    QVERIFY(cellInfo("2026-03-18").value("hasNotes").toBool());
    QVERIFY(!cellInfo("2026-03-17").value("hasNotes").toBool());
    QCOMPARE(cellInfo(lastCell).value("inMonth").toBool(), false);
    QVERIFY(findItem(cell("2026-03-16"), "cellDot")->isVisible());
    // Today is not selected: the today icon shows.
    QVERIFY(findItem(m_tab, "btn:today")->isVisible());
    saveScreenshot(view(), "main_tabs_calendar_" + locale);
}

void TestMainTabs::dayTapKeepsThePage()
{
    seed({{0, {4}}});
    QVERIFY(createTab(QStringLiteral("Feed/main/calendar/CalendarTab.qml")));
    CalendarTabState* logic = calendarLogic();
    QQuickItem* pager = findItem(m_tab, "monthPager");
    const int page = logic->page();
    // Today selected in its month: no today icon.
    QVERIFY(!findItem(m_tab, "btn:today"));

    // A greyed day of April is selected; the page stays on March.
    QVERIFY(waitUntil([&] { return cell("2026-04-02"); }));
    tapCell("2026-04-02");
    QCOMPARE(DiaryDate::fromDateTime(m_selected.value()).toString(), QStringLiteral("2026-04-02"));
    {
        // A turn would be the pager's own 500 ms move: its time passes on a stepped clock.
        platform::testing::SteppedAnimations clock;
        platform::testing::drainEvents();
        clock.step(600ms);
        platform::testing::drainEvents();
        QCOMPARE(pager->property("position").toDouble(), double(page));
    }
    QCOMPARE(logic->page(), page);
    QCOMPARE(findItem(m_tab, "monthTitle")->property("text").toString(), QStringLiteral("March"));
    QVERIFY(findItem(m_tab, "btn:today"));
    QVERIFY(!logic->selectedDayHasNotes());
    QVERIFY(findItem(m_tab, "templateBannerSlot"));

    tapCell("2026-03-18");
    QVERIFY(logic->selectedDayHasNotes());
    QVERIFY(waitUntil([&] { return findItem(findItem(m_tab, "dayCardSlot"), "dayCard"); }));
    QVERIFY(!findItem(m_tab, "templateBannerSlot"));
    QVERIFY(waitUntil([&] { return events().size() >= 2; }));
    QCOMPARE(events(), (QStringList{"CalendarDayClick isHaveNotes=false", "CalendarDayClick isHaveNotes=true"}));
}

void TestMainTabs::swipeAndToday()
{
    seed({});
    QVERIFY(createTab(QStringLiteral("Feed/main/calendar/CalendarTab.qml")));
    CalendarTabState* logic = calendarLogic();
    QQuickItem* pager = findItem(m_tab, "monthPager");
    QVERIFY(waitUntil([&] { return cell("2026-03-18"); }));
    QVERIFY(waitForStillPicture(view()));

    // Swipe left: the next month.
    const QPoint from = pager->mapToScene(QPointF(pager->width() * 0.8, pager->height() / 2)).toPoint();
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(view(), from - QPoint(step * 25, 0));
        QTest::qWait(16); // real time: the finger's speed makes the swipe
    }
    QTest::mouseRelease(view(), Qt::LeftButton, {}, from - QPoint(250, 0));
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage() + 1 && !pager->property("moving").toBool(); }));
    QCOMPARE(findItem(m_tab, "monthTitle")->property("text").toString(), QStringLiteral("April"));
    QVERIFY(findItem(m_tab, "btn:today"));
    QVERIFY(waitUntil([&] { return events().contains("CalendarNextMonthSwipe"); }));

    // Moves by program take 500 ms on the standard ease curve.
    QObject* animation = m_tab->findChild<QObject*>(QStringLiteral("monthAnimation"));
    QVERIFY(animation);
    QCOMPARE(animation->property("duration").toInt(), 500);
    const QEasingCurve curve = animation->property("easing").value<QEasingCurve>();
    QCOMPARE(curve.type(), QEasingCurve::BezierSpline);
    QCOMPARE(curve.toCubicSpline(), (QList<QPointF>{{0.4, 0.0}, {0.2, 1.0}, {1.0, 1.0}}));

    // The today icon: back to March, then today is selected. The move runs on a stepped clock:
    // half-way in time the curve is well past half-way in distance, and it takes its 500 ms.
    m_root.host.clearCalls();
    m_selected.setValue(QDateTime(QDate(2026, 4, 20), QTime(8, 0)));
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage() + 1; }));
    QVERIFY(waitForStillPicture(view()));
    const auto position = [&] {
        QVariant fraction;
        QMetaObject::invokeMethod(pager, "fractionalPage", Q_RETURN_ARG(QVariant, fraction));
        return fraction.toDouble() - logic->initialPage();
    };
    {
        platform::testing::SteppedAnimations clock;
        tap("btn:today");
        QVERIFY(animation->property("running").toBool());
        QVERIFY(waitUntil([&] { return clock.isRunning(); })); // the move has reached the clock
        QCOMPARE(position(), 1.0);
        clock.step(250ms);
        const double middle = position();
        QVERIFY2(qAbs(middle - (1.0 - curve.valueForProgress(0.5))) < 0.01,
                 qPrintable(QString::number(middle)));
        QVERIFY2(middle < 0.5 && middle > 0.0, qPrintable(QString::number(middle)));
        clock.step(240ms);
        QVERIFY(animation->property("running").toBool());
        clock.step(10ms);
        QVERIFY(waitUntil([&] { return !animation->property("running").toBool(); }));
        QCOMPARE(position(), 0.0);
    }
    QVERIFY(waitUntil([&] { return DiaryDate::fromDateTime(m_selected.value()).date() == kToday; }));
    QCOMPARE(logic->page(), logic->initialPage());
    QCOMPARE(findItem(m_tab, "monthTitle")->property("text").toString(), QStringLiteral("March"));
    QVERIFY(!findItem(m_tab, "btn:today"));
    QVERIFY(waitUntil([&] { return events().size() >= 2; }));
    QCOMPARE(events(), (QStringList{"CalendarTodayClick", "CalendarPreviousMonthSwipe"}));
}

void TestMainTabs::dateDialogCancelled()
{
    seed({});
    QVERIFY(createTab(QStringLiteral("Feed/main/calendar/CalendarTab.qml")));
    tap("btn:chooseDate");
    QVERIFY(waitUntil([&] { return topDialog(view()->rootObject()); }));
    // The back gesture closes it without a date.
    QVERIFY(NavigationService::navigator().handleBack());
    QVERIFY2(waitUntil([&] { return events().contains("CalendarDateDialogCancelClick"); }), qPrintable(events().join(",")));
    QCOMPARE(events().first(), QStringLiteral("CalendarChooseDateClick"));
    QCOMPARE(DiaryDate::fromDateTime(m_selected.value()).date(), kToday);
}

void TestMainTabs::selectedDayFromOutside()
{
    seed({});
    QVERIFY(createTab(QStringLiteral("Feed/main/calendar/CalendarTab.qml")));
    CalendarTabState* logic = calendarLogic();
    QVERIFY(waitUntil([&] { return cell("2026-03-18"); }));

    // The add button's returned date: the calendar follows to May 2026.
    m_selected.setValue(QDateTime(QDate(2026, 5, 7), QTime(14, 5)));
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage() + 2; }));
    QVERIFY(waitUntil([&] { return cell("2026-05-07"); }));
    QCOMPARE(findItem(m_tab, "monthTitle")->property("text").toString(), QStringLiteral("May"));
    QVERIFY(cell("2026-05-07")->property("day").toMap().value("selected").toBool());

    // Outside the current year the title carries the year.
    m_selected.setValue(QDateTime(QDate(2025, 12, 5), QTime(14, 5)));
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage() - 3; }));
    QCOMPARE(findItem(m_tab, "monthTitle")->property("text").toString(), QStringLiteral("December 2025"));

    // The tab button tapped again on another day: the main screen selects now.
    m_selected.setValue(QDateTime(kToday, QTime(10, 0)));
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage(); }));
    QVERIFY(waitUntil([&] { return !findItem(m_tab, "btn:today"); }));
}

void TestMainTabs::reTapOnTodayBringsTodaysMonthAndBounces()
{
    seed({});
    QVERIFY(createTab(QStringLiteral("Feed/main/calendar/CalendarTab.qml")));
    CalendarTabState* logic = calendarLogic();
    QSignalSpy ended(m_tab, SIGNAL(bounceEnded()));
    // Browse to another month with today still selected.
    Q_EMIT logic->navigateTo(logic->initialPage() - 1);
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage() - 1; }));
    QVERIFY(waitUntil([&] { return !findItem(m_tab, "monthPager")->property("moving").toBool(); }));

    // March's page stands next to the one shown, so its cell bounces while the pager moves.
    QQuickItem* march = findItem(m_tab, "monthPage:" + QString::number(logic->initialPage()));
    QVERIFY(march);
    QPointer<QQuickItem> today = findItem(march, "cell:2026-03-18");
    m_tab->setProperty("bounce", true);
    QVERIFY(today->property("bounces").toBool());
    QVERIFY(waitUntil([&] { return today && today->property("bounceScale").toDouble() > 1.0; }));
    QVERIFY(!ended.isEmpty() || ended.wait(5000)); // a loaded machine runs animations late
    QVERIFY(waitUntil([&] { return logic->page() == logic->initialPage(); }));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!logic->bounce());
    QCOMPARE(DiaryDate::fromDateTime(m_selected.value()).date(), kToday);
}

// The tabs as the real main screen loads them: the add button's returned date, the tab button
// tapped again on another day and on today, the chain day's new entry.
void TestMainTabs::insideTheMainScreen()
{
    seed({{0, {4}}});
    QQuickItem* main = findItem(view()->rootObject(), "route:/main");
    QVERIFY(main);
    auto* controller = main->property("controller").value<MainScreenController*>();
    QVERIFY(controller);
    // The tab opens on the selected day's month.
    controller->setSelectedDate(QDateTime(QDate(2026, 1, 20), QTime(10, 0)));
    controller->tabTapped(MainScreenController::calendarTab);
    QVERIFY(waitUntil([&] { return findItem(main, "calendarTab"); }));
    QQuickItem* tab = findItem(main, "calendarTab");
    auto* logic = tab->property("logic").value<CalendarTabState*>();
    QCOMPARE(tab->property("mainController").value<QObject*>(), controller);
    QCOMPARE(logic->page(), logic->initialPage());
    QCOMPARE(findItem(tab, "monthTitle")->property("text").toString(), QStringLiteral("January"));
    controller->setSelectedDate(QDateTime(kToday, QTime(10, 0)));
    const int march = logic->initialPage() + 2;
    QVERIFY(waitUntil([&] { return logic->page() == march; }));
    QVERIFY(waitUntil([&] { return !findItem(tab, "monthPager")->property("moving").toBool(); }));

    // The note screen returned another date: the calendar shows its month.
    controller->setSelectedDate(QDateTime(QDate(2026, 5, 7), QTime(14, 5)));
    QVERIFY(waitUntil([&] { return logic->page() == march + 2 && controller->calendarPage() == logic->page(); }));
    QCOMPARE(DiaryDate::fromDateTime(logic->selectedDate()->value()).toString(), QStringLiteral("2026-05-07"));

    // The tab button again on another day: now is selected, the calendar comes back.
    controller->tabTapped(MainScreenController::calendarTab);
    QVERIFY(waitUntil([&] { return logic->page() == march; }));
    QCOMPARE(DiaryDate::fromDateTime(controller->selectedDate()).date(), kToday);

    // A day tapped in the tab reaches the main screen's add button.
    QVERIFY(waitUntil([&] { return !findItem(tab, "monthPager")->property("moving").toBool(); }));
    QQuickItem* page = findItem(tab, "monthPage:" + QString::number(logic->page()));
    tapItem(view(), findItem(page, "cell:2026-03-03"));
    QCOMPARE(DiaryDate::fromDateTime(controller->selectedDate()).toString(), QStringLiteral("2026-03-03"));

    // On today, after browsing away: the bounce, today's month again, then the flag is cleared.
    controller->setSelectedDate(QDateTime(kToday, QTime(10, 0)));
    Q_EMIT logic->navigateTo(march + 1);
    QVERIFY(waitUntil([&] { return controller->calendarPage() == march + 1; }));
    QVERIFY(waitUntil([&] { return !findItem(tab, "monthPager")->property("moving").toBool(); }));
    controller->tabTapped(MainScreenController::calendarTab);
    QVERIFY(controller->calendarTodayTapped());
    QVERIFY(logic->bounce());
    QVERIFY(waitUntil([&] { return !controller->calendarTodayTapped(); }));
    QVERIFY(waitUntil([&] { return logic->page() == march; }));
    QVERIFY(waitUntil([&] { return !findItem(tab, "monthPager")->property("moving").toBool(); }));
    saveScreenshot(view(), "main_tabs_calendar_in_main_screen");

    // The insights tab: an empty chain day opens a new entry on that day.
    controller->tabTapped(MainScreenController::insightsTab);
    QVERIFY(waitUntil([&] { return findItem(main, "insightsTab"); }));
    QQuickItem* insights = findItem(main, "insightsTab");
    QVERIFY(waitForStillPicture(view()));
    tapItem(view(), findItem(insights, "btn:streakDay:2026-03-16"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/note"; }));
    const auto args = NavigationService::navigator().routes().back().settings.arguments.value<NoteScreenArguments>();
    QCOMPARE(args.dateTime->date(), QDate(2026, 3, 16));
    QVERIFY(events().contains("InsightsStreakAddClick"));
    NavigationService::navigator().pop();
    controller->tabTapped(MainScreenController::diaryTab);
}

// An entry written on an empty day, then deleted from the calendar by a long press: the day's
// dot and what shows under the month follow each change, and nothing fails on the way.
void TestMainTabs::entryAddedThenDeletedOnAnEmptyDay()
{
    seed({{-1, {4}}});
    QQuickItem* main = findItem(view()->rootObject(), "route:/main");
    QVERIFY(main);
    auto* controller = main->property("controller").value<MainScreenController*>();
    controller->setSelectedDate(QDateTime(kToday, QTime(10, 0)));
    controller->tabTapped(MainScreenController::calendarTab);
    QVERIFY(waitUntil([&] { return findItem(main, "calendarTab"); }));
    QQuickItem* tab = findItem(main, "calendarTab");
    auto* logic = tab->property("logic").value<CalendarTabState*>();
    QVERIFY(waitUntil([&] { return !findItem(tab, "monthPager")->property("moving").toBool(); }));
    const QDate day(2026, 3, 10);
    const QString key = DiaryDate::fromDate(day).toString();
    const auto dayCell = [&] {
        return findItem(findItem(tab, "monthPage:" + QString::number(logic->page())), "cell:" + key);
    };
    const auto hasDot = [&] { return dayCell() && findItem(dayCell(), "cellDot") != nullptr; };
    const auto failToast = [&] { return findItem(view()->rootObject(), "toast:fail"); };
    const auto animationsDone = [&] {
        return !NotesModel::instance().lastInsertedNote() && !NotesModel::instance().lastDeletedNote();
    };
    // From a day with entries to an empty one: the banner comes, and no card is made for the
    // empty day on the way.
    controller->setSelectedDate(QDateTime(kToday.addDays(-1), QTime(10, 0)));
    QVERIFY(waitUntil([&] { return findItem(tab, "dayCardSlot"); }));
    m_root.host.clearCalls();
    tapItem(view(), dayCell());
    QVERIFY(waitUntil([&] { return findItem(tab, "templateBannerSlot"); }));
    QVERIFY(!hasDot());
    platform::testing::drainEvents();
    QVERIFY(m_root.host.calls(QString::fromLatin1(AnalyticsService::channelName), "logException").isEmpty());

    // Done on the note screen stores the entry; the day's card comes in.
    runTask(NotesModel::instance().addNote(entryOn(day, 3)));
    QVERIFY(waitUntil([&] { return findItem(tab, "dayCardSlot") && animationsDone(); }));
    QVERIFY(waitForStillPicture(view()));
    saveScreenshot(view(), "main_tabs_calendar_entry_added");
    QVERIFY(hasDot());
    QVERIFY(!findItem(tab, "templateBannerSlot"));
    // Past the card's animation: once it has ended, no failure follows.
    platform::testing::drainEvents(); // a failure's toast comes a few turns after its cause
    QVERIFY2(!failToast(), qPrintable(textOf(findItem(failToast(), "toastText"))));

    // Deleted from its card: the card goes, then the dot, and the banner is back.
    holdItem(view(), findItem(findItem(tab, "dayCardSlot"), "notePreviewTouch"), 900);
    QVERIFY(waitUntil([&] { return findItem(view()->rootObject(), "menu:delete"); }));
    tapItem(view(), findItem(view()->rootObject(), "menu:delete"));
    QVERIFY(waitUntil([&] { return topDialog(view()->rootObject()) && findItem(topDialog(view()->rootObject()), "btn:action"); }));
    tapItem(view(), findItem(topDialog(view()->rootObject()), "btn:action"));
    QVERIFY(waitUntil([&] { return NotesModel::instance().notesExpanded().size() == 1 && animationsDone(); }));
    QVERIFY(waitForStillPicture(view()));
    saveScreenshot(view(), "main_tabs_calendar_entry_deleted");
    QVERIFY(waitUntil([&] { return !hasDot() && findItem(tab, "templateBannerSlot"); }));
    QVERIFY(!findItem(tab, "dayCardSlot"));
    QVERIFY2(!failToast(), qPrintable(textOf(findItem(failToast(), "toastText"))));
    controller->tabTapped(MainScreenController::diaryTab);
}

// --- the insights tab -----------------------------------------------------------------------

void TestMainTabs::insightsCards()
{
    seed(seededMonth());
    QVERIFY(createTab(QStringLiteral("Feed/main/insights/InsightsTab.qml")));
    auto* logic = m_tab->property("logic").value<InsightsTabState*>();
    // 26 days of writing, one with two entries, one with an entry without a mood.
    QCOMPARE(logic->entriesCount(), 27);
    QCOMPARE(logic->moodsCount(), 26);
    QCOMPARE(logic->currentStreak(), 3);
    QCOMPARE(logic->entriesLabel(), QStringLiteral("Entries"));
    QCOMPARE(findItem(m_tab, "longestChain")->property("text").toString(), QStringLiteral("12"));
    QVERIFY(findItem(m_tab, "trendsCard"));
    QVERIFY(findItem(m_tab, "moodGraphCard"));
    QVERIFY(!findItem(m_tab, "trendsEmptyCard"));

    // The legend: one line per mood, largest share first, whole percents.
    QStringList percents;
    for (QQuickItem* p : findItems(m_tab, "legendPercent"))
        percents << p->property("text").toString();
    QCOMPARE(percents.size(), logic->trends().size());
    QCOMPARE(percents.first(), logic->trends().first().toMap().value("percent").toString());
    // The captions: 26, 19, 12 and 5 days before today.
    QStringList captions;
    for (int x : {4, 11, 18, 25})
        captions << findItem(m_tab, "caption:" + QString::number(x))->property("text").toString();
    QCOMPARE(captions, (QStringList{"20 Feb", "27 Feb", "6 Mar", "13 Mar"}));
    auto* chart = qobject_cast<MoodsLineChart*>(findItem(m_tab, "moodsLineChart"));
    QCOMPARE(chart->points().size(), 25);
    QCOMPARE(chart->points().last().toPointF().x(), 30.0);
    QCOMPARE(chart->segments().size(), 24);

    // The week, oldest first, with -3 missing.
    QCOMPARE(logic->week().size(), 7);
    QCOMPARE(logic->week().last().toMap().value("key").toString(), QStringLiteral("2026-03-18"));
    QVERIFY(!logic->week().at(3).toMap().value("hasNotes").toBool());
    QCOMPARE(logic->week().first().toMap().value("month").toString(), QStringLiteral("Mar"));

    // A new entry today rebuilds the tab.
    runTask(NotesModel::instance().addNote(entryOn(kToday, 0, 20)));
    QCOMPARE(logic->entriesCount(), 28);
    QCOMPARE(logic->moodsCount(), 26);
}

void TestMainTabs::insightsTaps()
{
    seed({{0, {0}}});
    QVERIFY(createTab(QStringLiteral("Feed/main/insights/InsightsTab.qml")));
    auto* logic = m_tab->property("logic").value<InsightsTabState*>();
    QCOMPARE(logic->entriesCount(), 1);
    QCOMPARE(logic->moodsCount(), 0);
    QCOMPARE(logic->currentStreak(), 1);
    QVERIFY(findItem(m_tab, "trendsEmptyCard"));
    QVERIFY(findItem(m_tab, "moodGraphEmptyCard"));

    // A chain day with entries does nothing; one without asks the main screen.
    QSignalSpy streakTaps(logic, &InsightsTabState::streakDayTapped);
    tap("btn:streakDay:2026-03-18");
    tap("btn:streakDay:2026-03-15");
    QCOMPARE(streakTaps.size(), 1);
    QCOMPARE(streakTaps.first().first().toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));

    // The empty trends card: its events, then "/note" without arguments.
    QQuickItem* trends = findItem(m_tab, "trendsEmptyCard");
    tapItem(view(), findItem(trends, "emptyCardTap"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/note"; }));
    QVERIFY(!NavigationService::navigator().routes().back().settings.arguments.isValid());
    QVERIFY(waitUntil([&] { return events().size() >= 2; }));
    QCOMPARE(events().mid(0, 2), (QStringList{"InsightsAddMoodClick chart=trends", "NoteOpen from=insights_trends"}));

    // A result that asks for the PIN: "/pin" (the result handling follows once it closes).
    MainScreenResults result{QDateTime(kToday, QTime(10, 0)), true};
    NavigationService::navigator().pop(QVariant::fromValue(result));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/pin"; }));
    NavigationService::navigator().pop();
    QVERIFY(waitForStackIdle(view()->rootObject()));

    // The mood graph's empty card: no "NoteOpen"; a discard is not acted on.
    m_root.host.clearCalls();
    tapItem(view(), findItem(findItem(m_tab, "moodGraphEmptyCard"), "emptyCardTap"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/note"; }));
    NavigationService::navigator().pop();
    QVERIFY(waitForStackIdle(view()->rootObject()));
    QCOMPARE(NavigationService::navigator().depth(), 1);
    // What the entry sends once it has been open a while (its mood question) may follow.
    const QStringList sent = events();
    QCOMPARE(sent.value(0), QStringLiteral("InsightsAddMoodClick chart=stability"));
    QVERIFY2(sent.filter(QStringLiteral("NoteOpen")).isEmpty(), qPrintable(sent.join(u',')));
}

void TestMainTabs::screenshots_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("theme");
    for (const QString theme : {"pink", "pink_dark"}) {
        QTest::addRow("calendar_%s", qPrintable(theme)) << "calendar/CalendarTab.qml" << theme;
        QTest::addRow("insights_%s", qPrintable(theme)) << "insights/InsightsTab.qml" << theme;
    }
}

void TestMainTabs::screenshots()
{
    QFETCH(QString, tab);
    QFETCH(QString, theme);
    seed(seededMonth());
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(theme)));
    QVERIFY(createTab("Feed/main/" + tab));
    const QImage shot = saveScreenshot(view(), QStringLiteral("main_tabs_") + QTest::currentDataTag());
    QVERIFY(!shot.isNull());
}

QTEST_MAIN(TestMainTabs)
#include "tst_main_tabs.moc"
