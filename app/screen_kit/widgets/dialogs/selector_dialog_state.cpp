#include "selector_dialog_state.h"

#include "analytics/analytics_events.h"
#include "service/analytics_service.h"

#include <async/spawn.h>

namespace diary {

QString DateSelectorDialogState::save() {
    platform::spawn(AnalyticsService::instance().trackEvent(CalendarTabEvents::dateDialogSaveClick()));
    return SelectorDialogState::save();
}

} // namespace diary

#include "moc_selector_dialog_state.cpp"
