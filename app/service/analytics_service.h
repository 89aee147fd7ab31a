#pragma once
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
    // QML warnings of this engine become unhandled reports too.
    void watchEngine(QQmlEngine* engine);

    QCoro::Task<void> logException(std::exception_ptr error, std::optional<std::string> stackTrace = std::nullopt,
                                   bool unhandled = false, std::optional<QString> errorId = std::nullopt);

    // Shows a failure toast; set by the app root once it can show toasts.
    std::function<void(const QString&)> failToastPresenter;

private:
    AnalyticsService();
    platform::MethodChannel m_channel;
    bool m_initialized = false;
};

} // namespace diary
