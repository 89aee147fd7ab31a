/*
 * Turns errors, exceptions and events passed on by the base trail into short labelled texts and
 * shows each as a toast. The hooks only build the text; show() reads the preference on each call,
 * so flipping the switch takes effect with the next event.
 */
#include "loggers/debug_toast_event_trail.h"

#include "debug_menu_preferences.h"
#include "usage_logger_event.h"
#include "views/ui_padding_label.h"
#include "views/view_helpers.h"

#include <QApplication>

namespace debugkit {

DebugToastEventTrail::DebugToastEventTrail()
    : DebugToastEventTrail(std::make_shared<eventtrail::UsageLoggerEventFilterAll>()) {}

// The default view is looked up at each toast, not here, so the toast follows whichever window is
// active then.
DebugToastEventTrail::DebugToastEventTrail(std::shared_ptr<eventtrail::UsageLoggerEventFilter> filter)
    : BaseUsageEventTrail(std::move(filter))
    , m_toastView([] { return QApplication::activeWindow(); }) {}

void DebugToastEventTrail::show(const QString& text) {
    if (!DebugMenuPreferences::showAnalyticsEventsToast())
        return;
    // An empty function counts as no view, and activeWindow() is null while no window of the
    // application is active. The toast is then dropped, not queued.
    QWidget* view = m_toastView ? m_toastView() : nullptr;
    if (!view)
        return;
    auto* toast = corekit::UIView::showToast(*view, text, 2.0);
    // CoreKit's toast has no appearance colour of its own: the debug toasts are darker.
    toast->setStyleSheet(toast->styleSheet().replace(QStringLiteral("#555555"), toastColor));
}

void DebugToastEventTrail::logErrorInternal(const std::exception_ptr& error) {
    show(QStringLiteral("[Error] ") + eventtrail::describeError(error));
}

void DebugToastEventTrail::logExceptionInternal(const eventtrail::UsageException& exception) {
    show(QStringLiteral("[Exception] ") + exception.description());
}

void DebugToastEventTrail::logEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    show(QStringLiteral("[Event] ") + event->description());
}

void DebugToastEventTrail::startTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    show(QStringLiteral("[Start timered] ") + event->description());
}

void DebugToastEventTrail::endTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    show(QStringLiteral("[End timered] ") + event->description());
}

} // namespace debugkit
