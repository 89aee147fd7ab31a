#pragma once
#include "base_usage_event_trail.h"
#include "debugkit_export.h"

namespace debugkit {

class FileLoggerFileSystem;

// Records every event of the run into the event files; records nothing in production builds.
class DEBUGKIT_EXPORT FileEventTrail : public eventtrail::BaseUsageEventTrail {
public:
    FileEventTrail();
    explicit FileEventTrail(std::shared_ptr<eventtrail::UsageLoggerEventFilter> filter);
    // Tests: over a store of their own (none records nothing).
    FileEventTrail(std::shared_ptr<eventtrail::UsageLoggerEventFilter> filter, FileLoggerFileSystem* store);

    FileLoggerFileSystem* fileLoggerSystem() const { return m_fileLoggerSystem; }

protected:
    void logErrorInternal(const std::exception_ptr& error) override;
    void logExceptionInternal(const eventtrail::UsageException& exception) override;
    void logEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;
    void startTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;
    void endTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;

private:
    FileLoggerFileSystem* m_fileLoggerSystem;
};

} // namespace debugkit
