/*
 * Keeps the streak screen's count in step with its day cells and reports one opening and one
 * closing per controller. The view sets fromNote and actionsCount, then calls opened(), which
 * reads both. Button taps go through closeWith(), which pops the route, while removed() covers a
 * page that left by other means. The m_closed flag is shared by both ways out, so the first one
 * decides the reported action.
 */
#include "streak_screen_controller.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/localization_strings.h"
#include "navigation/navigator.h"
#include "service/analytics_service.h"
#include "streak/streak_fields.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

void StreakScreenController::setActionsCount(int value)
{
    if (m_actionsCount == value)
        return;
    m_actionsCount = value;
    // The cells get the new count before the signal, so a handler of actionsCountChanged finds
    // them already updated.
    m_cells->setActionsCount(value);
    Q_EMIT actionsCountChanged();
}

void StreakScreenController::setFromNote(bool value)
{
    if (m_fromNote == value)
        return;
    m_fromNote = value;
    Q_EMIT fromNoteChanged();
}

QString StreakScreenController::countText() const
{
    return AppLocalizations::localizationStrings()->daysPlural(m_actionsCount);
}

void StreakScreenController::opened()
{
    if (m_opened)
        return;
    // Set at the first call and not reset, so a repeated call neither stores the date nor sends
    // the event again.
    m_opened = true;
    if (m_fromNote)
        platform::spawn(platform::ServiceLocator::instance().get<StreakScreenLastShownDateField>()->setStreakScreenWasShown());
    platform::spawn(AnalyticsService::instance().trackEvent(StreakDialogAbTestEvents::streakDialogShow(m_actionsCount)));
}

void StreakScreenController::closeWith(const QString& action)
{
    if (m_closed)
        return;
    // Must be set before pop(): removed() may follow from it and would otherwise report a second
    // close, as "back".
    m_closed = true;
    platform::spawn(AnalyticsService::instance().trackEvent(StreakDialogAbTestEvents::streakDialogClose(action)));
    NavigationService::navigator().pop();
}

void StreakScreenController::closeTapped() { closeWith(QStringLiteral("close")); }

void StreakScreenController::imInTapped() { closeWith(QStringLiteral("ready")); }

void StreakScreenController::removed()
{
    if (m_closed)
        return;
    m_closed = true;
    platform::spawn(AnalyticsService::instance().trackEvent(StreakDialogAbTestEvents::streakDialogClose(QStringLiteral("back"))));
}

} // namespace diary

#include "moc_streak_screen_controller.cpp"
