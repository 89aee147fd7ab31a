#pragma once
#include "base_usage_event_trail.h"
#include "debugkit_export.h"

#include <functional>

class QWidget;

namespace debugkit {

// Shows every usage event as a two-second toast while the debug menu's toast switch is on.
class DEBUGKIT_EXPORT DebugToastEventTrail : public eventtrail::BaseUsageEventTrail {
public:
    static inline const QString toastColor = QStringLiteral("#191919");

    DebugToastEventTrail();
    explicit DebugToastEventTrail(std::shared_ptr<eventtrail::UsageLoggerEventFilter> filter);

    // Where the toasts go: the active window unless the host says otherwise.
    void setToastView(std::function<QWidget*()> view) { m_toastView = std::move(view); }

protected:
    void logErrorInternal(const std::exception_ptr& error) override;
    void logExceptionInternal(const eventtrail::UsageException& exception) override;
    void logEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;
    void startTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;
    void endTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;

private:
    void show(const QString& text);
    std::function<QWidget*()> m_toastView;
};

} // namespace debugkit
