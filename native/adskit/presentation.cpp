/*
 * Builds and shows the toast about the remaining wait, and finds the window an ad is shown on.
 */
#include "presentation.h"

#include "settings/ads_mediator_debug_menu_settings.h"
#include "views/view_helpers.h"

#include <QApplication>
#include <QWidget>

namespace adskit {

QString frequencyCapToastText(const QString& heading, double elapsed, double waitTime) {
    // Rounded to whole seconds, so 59.6 of 60 reads "60 of 60" while the wait is still running.
    return heading + QString::asprintf("%.0f", elapsed) + QStringLiteral(" of ") +
           QString::asprintf("%.0f", waitTime) + QStringLiteral(" seconds passed");
}

void showFrequencyCapToast(QWidget* view, const QString& heading, double elapsed, double waitTime) {
    if (!view || !AdsMediatorDebugMenuSettings::shouldShowFrequencyCapToast())
        return;
    corekit::UIView::showToast(*view, frequencyCapToastText(heading, elapsed, waitTime), 2.0, 20.0);
}

QWidget* keyWindowRootView(QWidget* notifyingWindow) {
    if (notifyingWindow)
        return notifyingWindow->window();
    // Null when no window of the application is active; AppOpenAdsMediator then shows nothing.
    return QApplication::activeWindow();
}

} // namespace adskit
