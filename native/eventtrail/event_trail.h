#pragma once
#include "usage_event_trail.h"

#include <memory>

namespace eventtrail {

// The process-wide current usage logger. Until the host installs one, a collector keeps every
// event and replays it into the logger installed first.
class EVENTTRAIL_EXPORT EventTrail {
public:
    // Fetch it anew for each event. Safe from any thread, never waits for an installation.
    static std::shared_ptr<UsageEventTrail> getEventTrail();
    // Replays the collector (when the current logger is one) into `logger`, then makes it current.
    static void setEventTrail(std::shared_ptr<UsageEventTrail> logger);
};

} // namespace eventtrail
