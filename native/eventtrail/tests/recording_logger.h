/*
 * Test double that turns each call into a line of text, such as "event First" or "dimension
 * theme=blue", and keeps the event if the call has one. The overrides go through record(), and
 * calls() and events() return copies taken under the same mutex.
 */
#pragma once
#include "usage_event_trail.h"

#include <QStringList>
#include <mutex>
#include <vector>

// Records every call it gets, from any thread.
class RecordingLogger : public eventtrail::UsageEventTrail {
public:
    void startTimeredEvent(const eventtrail::UsageLoggerEventPtr& e) override {
        record("start " + e->name(), e);
    }
    void endTimeredEvent(const eventtrail::UsageLoggerEventPtr& e) override { record("end " + e->name(), e); }
    void logEvent(const eventtrail::UsageLoggerEventPtr& e) override { record("event " + e->name(), e); }
    void logError(const std::exception_ptr& error) override {
        record("error " + eventtrail::describeError(error), nullptr);
    }
    void logException(const eventtrail::UsageException& ex) override {
        record("exception " + ex.description(), nullptr);
    }
    void setCustomDimension(const QString& value, const QString& key) override {
        record("dimension " + key + "=" + value, nullptr);
    }
    void logUserActivity(const QString& activity) override { record("activity " + activity, nullptr); }

    QStringList calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<eventtrail::UsageLoggerEventPtr> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    // A call without an event passes null and adds text only, so the two lists have different
    // indexes: after "event A", "error x", "event B", the second event is events()[1] but
    // calls()[2].
    void record(const QString& call, const eventtrail::UsageLoggerEventPtr& event) {
        std::lock_guard lock(m_mutex);
        m_calls << call;
        if (event)
            m_events.push_back(event);
    }

    mutable std::mutex m_mutex;
    QStringList m_calls;
    std::vector<eventtrail::UsageLoggerEventPtr> m_events;
};
