/*
 * Turns the note index into values ready for the insights page and routes the page's taps. One
 * refresh pass, run at construction and on each NotesModel change, rebuilds the counts, the week,
 * the mood shares, the graph points and the captions, then emits a single signal for them. A
 * tapped chain day is looked up in the week built by that pass and signalled to the main screen,
 * while the empty cards and the banner start their note openings directly.
 */
#include "insights_tab_state.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "localizations/localization_strings.h"
#include "mood_chart_geometry.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "main/main_screen_controller.h"
#include "main/note_opening.h"
#include "widgets/pickers/picker_locale.h"
#include "util/date_helper.h"

#include <async/spawn.h>
#include <time/local_time.h>

namespace diary {

InsightsTabState::InsightsTabState(QObject* parent)
    : QObject(parent)
    , m_notes(&NotesModel::instance())
{
    connect(m_notes, &NotesModel::changed, this, &InsightsTabState::refresh);
    refresh();
}

void InsightsTabState::setMainController(MainScreenController* controller)
{
    if (m_main == controller)
        return;
    // Left connected, the former controller would also answer a tapped day.
    if (m_main)
        disconnect(this, &InsightsTabState::streakDayTapped, m_main, nullptr);
    m_main = controller;
    if (m_main)
        connect(this, &InsightsTabState::streakDayTapped, m_main, &MainScreenController::insightsStreakItemTapped);
    Q_EMIT mainControllerChanged();
}

QString InsightsTabState::entriesLabel() const
{
    return AppLocalizations::localizationStrings()->entries(m_entriesCount);
}

QString InsightsTabState::moodsLabel() const
{
    return AppLocalizations::localizationStrings()->moods(m_moodsCount);
}

void InsightsTabState::refresh()
{
    // With the model gone, the values of the last pass stay as they are.
    if (!m_notes)
        return;
    const auto& index = m_notes->storage().notesByDate();
    const auto& insights = InsightsService::instance();
    const QString locale = pickerLocale({});
    // Read once and shared by the points and the captions, so x = 30 stands for the same day in
    // both even if midnight passes during the pass.
    const QDate today = DateHelper::getTodayDate().date();

    m_entriesCount = insights.getAllNotesCount(index);
    m_moodsCount = insights.getAllMoodsCount(index);
    m_currentStreak = insights.getCurrentStreakLength(index);
    m_longestChain = insights.getLongestNotesChain(index);

    const DateFormat monthName(QStringLiteral("MMM"), locale);
    m_week.clear();
    const auto week = insights.prepareLastWeekChainInfo(index);
    for (size_t i = 0; i < week.size(); ++i) {
        const auto& [day, hasNotes] = week[i];
        // The key has to stay an ISO date such as "2024-09-01": tapStreakDay compares it as text
        // and parses it back with Qt::ISODate.
        m_week << QVariantMap{{QStringLiteral("key"), day.toString()},
                              {QStringLiteral("day"), day.day()},
                              {QStringLiteral("month"), monthName.format(day.toDateTime())},
                              {QStringLiteral("hasNotes"), hasNotes},
                              {QStringLiteral("last"), i + 1 == week.size()}};
    }

    m_trends.clear();
    // The name is a callable that may be unset; it is called here, so the map holds finished text,
    // or an empty string without one.
    for (const auto& section : insights.prepareMoodsTrendsData(index))
        m_trends << QVariantMap{{QStringLiteral("share"), section.share},
                                {QStringLiteral("color"), section.color},
                                {QStringLiteral("picture"), section.picture},
                                {QStringLiteral("name"), section.name ? section.name() : QString()},
                                {QStringLiteral("percent"), MoodChartGeometry::percentText(section.share)}};

    m_moodPoints.clear();
    for (const QPointF& p : MoodChartGeometry::moodPoints(insights.prepareMoodsChartData(index), today))
        m_moodPoints << p;

    m_captions.clear();
    const DateFormat captionFormat(QStringLiteral("d MMM"), locale);
    for (int x : MoodChartGeometry::captionPositions) {
        // Position 4 gives the day 26 days before today, position 25 the day 5 days before.
        // Formatting it at noon keeps clear of clock changes around midnight.
        const QDate day = MoodChartGeometry::captionDay(x, today);
        m_captions << QVariantMap{
            {QStringLiteral("x"), x},
            {QStringLiteral("text"), captionFormat.format(platform::localDateTime(day, QTime(12, 0)))}};
    }
    // Emitted once everything is rebuilt, so a binding that reads several values gets them from
    // the same pass.
    Q_EMIT changed();
}

void InsightsTabState::tapStreakDay(const QString& key)
{
    // Only a key of the current week has an effect; an unknown one runs through the loop and does
    // nothing.
    for (const QVariant& v : std::as_const(m_week)) {
        const QVariantMap day = v.toMap();
        if (day.value(QStringLiteral("key")).toString() != key)
            continue;
        // A day that has notes ends the search silently. For an empty day the signal reaches the
        // main screen only if setMainController has connected one.
        if (!day.value(QStringLiteral("hasNotes")).toBool())
            Q_EMIT streakDayTapped(platform::localDateTime(QDate::fromString(key, Qt::ISODate), QTime(0, 0)));
        return;
    }
}

// The opening is a static call, so this card works without a mainController, unlike a tapped chain
// day.
void InsightsTabState::tapEmptyTrends()
{
    AnalyticsService::trackInBackground(InsightsTabEvents::addMoodClick(QStringLiteral("trends")));
    AnalyticsService::trackInBackground(NoteScreenEvents::open(QStringLiteral("insights_trends")));
    platform::spawn(MainScreenController::openNoteScreen({}));
}

void InsightsTabState::tapEmptyMoodGraph()
{
    AnalyticsService::trackInBackground(InsightsTabEvents::addMoodClick(QStringLiteral("stability")));
    platform::spawn(MainScreenController::openNoteScreen({}));
}

void InsightsTabState::tapTemplateBanner()
{
    platform::spawn(openNoteScreenThenPin(QVariant::fromValue(NoteScreenArguments::withTemplatePicker())));
}

} // namespace diary

#include "moc_insights_tab_state.cpp"
