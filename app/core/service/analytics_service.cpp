/*
 * Carries events, log lines and failures to the host over one method channel, and shows toasts for
 * some of them. Failures come in by direct calls or through the hooks that initialize() and
 * watchEngine() set: Qt messages and QML warnings become exceptions, go to the error sink and from
 * there to logException. The three failure methods settle the text, trace and toast, then share
 * report(), which writes the local log, shows the toast and sends the parsed trace. A host without
 * a handler ends a send quietly. Toasts appear only once the presenters are set.
 */
#include "analytics_service.h"

#include "analytics/stack_trace_parser.h"
#include "config/flavor_config.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "repository/write_failure.h"
#include "util/logger.h"

#include <QCborArray>
#include <QCborMap>
#include <QQmlEngine>
#include <async/error_sink.h>
#include <async/errors.h>
#include <async/shown_failure.h>
#include <async/spawn.h>

#include <cstdio>

namespace diary {
namespace {

// The localized generic failure text; English while start-up has not loaded the texts yet.
QString exceptionMessage() {
    return AppLocalizations::isLoaded() ? AppLocalizations::exceptionMessage()
                                        : QStringLiteral("Something went wrong");
}

constexpr int eventToastMs = 3000;

// The handler in place before forwardQtMessage, so that messages still reach it. Null until
// initialize() has stored it.
QtMessageHandler previousHandler = nullptr;

class FrameworkError : public platform::Exception {
public:
    using Exception::Exception;
};

// Debug, info and warning messages go no further than the previous handler; critical and fatal
// ones are also reported as unhandled.
void forwardQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler)
        previousHandler(type, context, message);
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        try {
            throw FrameworkError(message.toStdString());
        } catch (...) {
            platform::reportError(std::current_exception(), true);
        }
    }
}

// Rethrows only to learn the type: a platform::Exception brings its own trace, while another type,
// or no error at all, falls through to the current stack. The null test is needed because
// rethrowing a null pointer is undefined.
std::string traceOf(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const platform::Exception& e) {
        return e.stackTrace();
    } catch (...) {
    }
    return platform::currentStackTrace(2);
}

// Every key is filled even when the frame lacks the value: 0 for the line, "empty" for the member.
QCborMap traceFrame(const StackFrame& frame) {
    QCborMap map;
    map.insert(QStringLiteral("uri"), frame.uri());
    map.insert(QStringLiteral("line"), frame.line.value_or(0));
    map.insert(QStringLiteral("member"), frame.member.isEmpty() ? QStringLiteral("empty") : frame.member);
    return map;
}

} // namespace

AnalyticsService& AnalyticsService::instance() {
    static AnalyticsService service;
    return service;
}

AnalyticsService::AnalyticsService()
    : m_channel(QString::fromLatin1(channelName)) {}

void AnalyticsService::initialize() {
    // A second run would store forwardQtMessage as its own previous handler, and the next Qt
    // message would then call it without end.
    if (m_initialized)
        return;
    m_initialized = true;
    // The inner lambda captures nothing and takes the report by value: the copy lives in the
    // coroutine's frame, whereas a capture would be gone with the lambda at the first wait.
    platform::setErrorSink([](const platform::ErrorReport& report) {
        // A report that fails is printed, never reported again.
        [](platform::ErrorReport r) -> QCoro::Task<void> {
            try {
                co_await AnalyticsService::instance().logException(r.error, r.stackTrace, r.unhandled);
            } catch (...) {
                std::fprintf(stderr, "Could not report a failure (%s): %s\n", r.message.c_str(),
                             platform::describe(std::current_exception()).c_str());
            }
        }(report);
    });
    // Installed after the sink, so a critical message forwarded from here on finds the sink in
    // place.
    previousHandler = qInstallMessageHandler(forwardQtMessage);
}

void AnalyticsService::watchEngine(QQmlEngine* engine) {
    // The engine is also the context object, so the connection ends with it. Each warning in a
    // batch becomes its own report.
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
        for (const auto& warning : warnings) {
            try {
                throw FrameworkError(warning.toString().toStdString());
            } catch (...) {
                platform::reportError(std::current_exception(), true);
            }
        }
    });
}

void AnalyticsService::trackInBackground(AnalyticsEvent event) {
    platform::spawn(instance().trackEvent(std::move(event)));
}

QCoro::Task<void> AnalyticsService::trackEvent(AnalyticsEvent event) {
    // Shown before the send, so the toast appears even where the host has no handler.
    if (toastForAnalyticEventsEnabled && !FlavorConfig::instance().isProduction() && successToastPresenter)
        successToastPresenter(event.toString(), eventToastMs);
    QCborMap args;
    args.insert(QStringLiteral("name"), event.name());
    // An event without parameters sends an empty map, so the key is present either way.
    args.insert(QStringLiteral("params"), event.params().value_or(QCborMap()));
    try {
        co_await m_channel.invokeMethod(QStringLiteral("trackEvent"), args);
    } catch (const platform::MissingPluginException&) {
        // No host analytics: the event ends here.
    }
}

QCoro::Task<void> AnalyticsService::log(QString message) {
    QCborMap args;
    args.insert(QStringLiteral("message"), message);
    try {
        co_await m_channel.invokeMethod(QStringLiteral("log"), args);
    } catch (const platform::MissingPluginException&) {
    }
}

QCoro::Task<void> AnalyticsService::logException(std::exception_ptr error,
                                                 std::optional<std::string> stackTrace, bool unhandled,
                                                 std::optional<QString> errorId) {
    // This method and the next two are not coroutines: they read the error and the stack during
    // the call itself, then return report()'s task.
    const std::string trace = stackTrace ? *stackTrace : traceOf(error);
    // A failure that has shown its own message is reported without the generic one.
    const bool toast = !errorId && !platform::wasShown(error);
    return report(QString::fromStdString(platform::describe(error)), QString::fromStdString(trace), unhandled,
                  std::move(errorId), toast, WriteFailure::isDiskFull(error));
}

QCoro::Task<void> AnalyticsService::logPassedOnException(std::exception_ptr error,
                                                         std::optional<std::string> stackTrace) {
    const std::string trace = stackTrace ? *stackTrace : traceOf(error);
    return report(QString::fromStdString(platform::describe(error)), QString::fromStdString(trace), false,
                  std::nullopt, false, WriteFailure::isDiskFull(error));
}

QCoro::Task<void> AnalyticsService::logErrorId(QString errorId) {
    // The id goes in twice, as the error text and as the error id.
    return report(errorId, QString::fromStdString(platform::currentStackTrace(1)), false, errorId, false);
}

QString AnalyticsService::failToastText(const QString& errorText, const QString& stackTrace, bool diskFull) const {
    QString text = !diskFull                      ? exceptionMessage()
                   : AppLocalizations::isLoaded() ? AppLocalizations::externalStrings()->notSavedDiskFull()
                                                  : QStringLiteral("Not saved: the disk is full");
    // Outside production the error follows the message, as in "Something went wrong => timeout",
    // and the trace is joined on if its switch is set.
    if (!FlavorConfig::instance().isProduction()) {
        text += QStringLiteral(" => ") + errorText;
        if (showStackTraceInFailToast)
            text += stackTrace;
    }
    return text;
}

// The log line and the toast come before the first wait, so neither depends on the host's answer.
// `diskFull` only changes the toast's wording.
QCoro::Task<void> AnalyticsService::report(QString errorText, QString stackTrace, bool unhandled,
                                           std::optional<QString> errorId, bool toast, bool diskFull) {
    // Kept until the logger exists when start-up has not made it yet.
    writeLog(LogLevel::Info, errorText + QStringLiteral(":\n") + stackTrace);

    if (toast) {
        try {
            const QString text = failToastText(errorText, stackTrace, diskFull);
            if (failToastPresenter)
                failToastPresenter(text);
        } catch (...) {
            // A toast that cannot be shown must not stop the report.
        }
    }

    const QList<StackFrame> frames = parseStackTrace(stackTrace);
    QCborArray trace;
    for (const StackFrame& frame : frames)
        trace.append(traceFrame(frame));

    QCborMap args;
    args.insert(QStringLiteral("message"), errorText);
    args.insert(QStringLiteral("unhandled"), unhandled);
    // The first frame stands for the cause. A trace that yields no frames gives "unknown" and an
    // empty list.
    args.insert(QStringLiteral("cause"),
                frames.isEmpty() ? QStringLiteral("unknown") : frames.first().toString());
    args.insert(QStringLiteral("trace"), trace);
    // The key is left out, not sent empty, when there is no id.
    if (errorId)
        args.insert(QStringLiteral("errorId"), *errorId);
    try {
        co_await m_channel.invokeMethod(QStringLiteral("logException"), args);
    } catch (const platform::MissingPluginException&) {
        // No host logging: the report ends here.
    }
}

} // namespace diary
