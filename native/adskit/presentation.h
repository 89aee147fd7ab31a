#pragma once
#include "adskit_export.h"

#include <QString>

class QWidget;

namespace adskit {

// "<heading><elapsed> of <waitTime> seconds passed", both "%.0f".
ADSKIT_EXPORT QString frequencyCapToastText(const QString& heading, double elapsed, double waitTime);

// When the debug switch is on: that text as a toast on `view` for 2 s, 20 points above its
// bottom. Nothing without a view or with the switch off.
ADSKIT_EXPORT void showFrequencyCapToast(QWidget* view, const QString& heading, double elapsed,
                                         double waitTime);

// The key window's root view: the window the notification came from when it is given, otherwise
// the active window.
ADSKIT_EXPORT QWidget* keyWindowRootView(QWidget* notifyingWindow);

} // namespace adskit
