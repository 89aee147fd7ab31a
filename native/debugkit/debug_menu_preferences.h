#pragma once
#include "debugkit_export.h"
#include "settings/value_publisher.h"

#include <QString>

namespace debugkit {

// The debug menu's stored switches (the standard user defaults).
class DEBUGKIT_EXPORT DebugMenuPreferences {
public:
    static inline const QString showAnalyticsEventsToastKey = QStringLiteral("ShowAnalyticsEventsToast");

    // Every usage event as a toast; false unless stored.
    static bool showAnalyticsEventsToast();
    // Stores, then publishes the value.
    static void setShowAnalyticsEventsToast(bool value);
    static corekit::ValuePublisher<bool> showAnalyticsEventsToastPublisher();
};

} // namespace debugkit
