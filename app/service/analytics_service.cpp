/*
 * Gathers failures from several sources and sends them to the host's logging channel. initialize
 * makes logException the end point of the error sink and hooks Qt's messages; that hook and
 * watchEngine wrap their texts in exceptions and pass them to platform::reportError, which leads
 * back to the sink. logException then writes a log line, may show a toast and calls the host.
 */
#include "analytics_service.h"

#include "util/logger.h"

#include <QCborArray>
#include <QCborMap>
#include <QQmlEngine>
#include <async/error_sink.h>
#include <async/errors.h>
#include <async/spawn.h>

#include <cstdio>

namespace diary {

AnalyticsService& AnalyticsService::instance()
{
    static AnalyticsService service;
    return service;
}

AnalyticsService::AnalyticsService()
    : m_channel(QString::fromLatin1(channelName))
{
}

namespace {
// Still null if a message arrives between the hook's installation and this assignment, so
// forwardQtMessage tests it before the call.
QtMessageHandler previousHandler = nullptr;

class FrameworkError : public platform::Exception {
public:
    using Exception::Exception;
};

void forwardQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        try {
            // Thrown only to be caught at once: reportError takes an exception_ptr, and Qt
            // delivers just a text.
            throw FrameworkError(message.toStdString());
        } catch (...) {
            platform::reportError(std::current_exception(), true);
        }
    }
}
} // namespace

void AnalyticsService::initialize()
{
    // A second installation would get forwardQtMessage back as the previous handler, which would
    // then call itself without end.
    if (m_initialized)
        return;
    m_initialized = true;
    // The inner coroutine takes the report by value and captures nothing, since it can outlive
    // both the reference and the lambda object.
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
    previousHandler = qInstallMessageHandler(forwardQtMessage);
}

void AnalyticsService::watchEngine(QQmlEngine* engine)
{
    // The engine is also the context object, so the connection ends with it. Each warning in the
    // list becomes its own report.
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

// A given errorId replaces the description of the error as the message, is sent as a separate
// argument too, and suppresses the toast.
QCoro::Task<void> AnalyticsService::logException(std::exception_ptr error, std::optional<std::string> stackTrace,
                                                 bool unhandled, std::optional<QString> errorId)
{
    const QString message = errorId ? *errorId : QString::fromStdString(platform::describe(error));
    const QString trace = QString::fromStdString(stackTrace.value_or(std::string()));
    // Written before the toast and the host call, so the log has the failure even if those go
    // wrong. The trace text goes only here; the host receives an empty array.
    writeLog(LogLevel::Info, message + QStringLiteral(":\n") + trace);

    if (!errorId && failToastPresenter) {
        try {
            failToastPresenter(message);
        } catch (...) {
            // A broken toast must not stop the report.
        }
    }

    QCborMap args;
    args.insert(QStringLiteral("message"), message);
    args.insert(QStringLiteral("unhandled"), unhandled);
    args.insert(QStringLiteral("cause"), QStringLiteral("unknown"));
    args.insert(QStringLiteral("trace"), QCborArray());
    if (errorId)
        args.insert(QStringLiteral("errorId"), *errorId);
    // Only a missing host handler is swallowed. Other failures reach the awaiting caller; for
    // reports from the sink, that caller prints them.
    try {
        co_await m_channel.invokeMethod(QStringLiteral("logException"), args);
    } catch (const platform::MissingPluginException&) {
        // No host logging: the report ends here.
    }
}

} // namespace diary
