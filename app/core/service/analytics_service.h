#pragma once
#include "analytics/analytics_event.h"

#include <QCoroTask>
#include <QString>
#include <channels/method_channel.h>
#include <exception>
#include <functional>
#include <optional>
#include <string>

class QQmlEngine;

namespace diary {

// Hands events, log lines and failure reports to the host over the logging channel.
class AnalyticsService {
public:
    static constexpr const char* channelName = "com.oakhollow.diary/logging";

    static AnalyticsService& instance();

    // Installs the hooks that turn uncaught failures, Qt's critical messages and QML
    // engine warnings into unhandled reports. Acts on its first call only.
    void initialize();
    bool isInitialized() const { return m_initialized; }
    // QML warnings of this engine become unhandled reports too.
    void watchEngine(QQmlEngine* engine);

    // Each send leaves before the first wait, so calls reach the host in program order.
    // A host without a handler is ignored; any other failure completes the task with it.
    QCoro::Task<void> trackEvent(AnalyticsEvent event);
    // The same, not waited for (failures go to the error sink): what screens do on a tap.
    static void trackInBackground(AnalyticsEvent event);
    QCoro::Task<void> log(QString message);
    // Without `stackTrace`, the error's own trace (our exceptions keep the throw site's)
    // or the current one. Reports with an `errorId`, and failures that have shown their own
    // message (platform::ShownFailure), never show a toast.
    QCoro::Task<void> logException(std::exception_ptr error,
                                   std::optional<std::string> stackTrace = std::nullopt,
                                   bool unhandled = false, std::optional<QString> errorId = std::nullopt);
    // A failure its catcher passes on to what shows it (a dialog, or the error sink's toast):
    // reported here, with no toast of its own, so the user is told once.
    QCoro::Task<void> logPassedOnException(std::exception_ptr error, std::optional<std::string> stackTrace);
    // A state that should never occur ("QX-" and four digits): the id is both the error and
    // the error id, with the current stack.
    QCoro::Task<void> logErrorId(QString errorId);

    // Non-production switches, set by the settings model.
    bool toastForAnalyticEventsEnabled = false;
    bool showStackTraceInFailToast = false;

    // Toasts, set by the app root once it can show them.
    std::function<void(const QString& text)> failToastPresenter;
    std::function<void(const QString& text, int durationMs)> successToastPresenter;

private:
    AnalyticsService();
    // The failure toast's text for an error of this text and trace, per the current flavour;
    // a full disk is named rather than left as "something went wrong".
    QString failToastText(const QString& errorText, const QString& stackTrace, bool diskFull) const;
    QCoro::Task<void> report(QString errorText, QString stackTrace, bool unhandled,
                             std::optional<QString> errorId, bool toast, bool diskFull = false);

    platform::MethodChannel m_channel;
    bool m_initialized = false;
};

} // namespace diary
