/*
 * Times operations and composes their log text. logAction creates and starts a LoggingOperation,
 * awaits the task, then sends the finished text to info on success or to error on failure, where
 * it also rethrows. Where the text ends up is left to the subclass that implements info and error.
 */
#include "backup_operation_logger.h"

#include <async/errors.h>

#include <atomic>
#include <stdexcept>

namespace backup {
namespace {
std::atomic_bool hideProperties{false};

class StateError : public platform::Exception {
public:
    using Exception::Exception;
};
} // namespace

LoggingOperation::LoggingOperation(QString operation, QString tag, QString resultType,
                                   std::optional<LogParameters> parameters, bool hideMethodProperties)
    : m_operation(std::move(operation))
    , m_tag(std::move(tag))
    , m_resultType(std::move(resultType))
    , m_parameters(std::move(parameters))
    , m_hide(hideMethodProperties) {}

void LoggingOperation::start() {
    if (m_started)
        throw StateError("Operation has been already started");
    // Filling the optional is what marks the operation as started; durationMs() relies on it.
    m_started.emplace();
    m_started->start();
}

qint64 LoggingOperation::durationMs() const {
    if (!m_started)
        throw StateError("Operation has not been started yet");
    return m_started->elapsed();
}

// Tag Storage, operation send, type void and 12 ms give "Storage::send -> void: 12 ms". Parameters
// follow on a new line unless absent, empty or hidden. Throws before start(), through
// durationMs().
QString LoggingOperation::description() const {
    QString text = m_tag + QStringLiteral("::") + m_operation + QStringLiteral(" -> ") + m_resultType +
                   QStringLiteral(": ") + QString::number(durationMs()) + QStringLiteral(" ms");
    if (m_parameters && !m_parameters->isEmpty() && !m_hide)
        text += u'\n' + parametersText(*m_parameters);
    return text;
}

QString LoggingOperation::endLine(const QString& result) const {
    if (m_hide)
        return description();
    return description() + QStringLiteral("\nresult = ") + result;
}

QString parametersText(const LogParameters& parameters) {
    QStringList parts;
    for (const auto& [key, value] : parameters)
        parts << key + QStringLiteral(": ") + value;
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

bool BackupOperationLogger::hideMethodProperties() {
    return hideProperties.load();
}

void BackupOperationLogger::setHideMethodProperties(bool hide) {
    hideProperties.store(hide);
}

QCoro::Task<void> BackupOperationLogger::logAction(QCoro::Task<void> task, QString operation,
                                                   std::optional<LogParameters> parameters,
                                                   std::function<QString()> resultToString) {
    // The hide flag is copied into the operation here, so switching it while the task runs does
    // not change this operation's text.
    LoggingOperation op(std::move(operation), m_tag, QStringLiteral("void"), std::move(parameters),
                        hideMethodProperties());
    op.start();
    std::exception_ptr failure;
    try {
        co_await std::move(task);
        // This runs inside the try, so an exception from the callback or from info is also logged
        // and rethrown as a failure.
        info(op.endLine(resultToString ? resultToString() : QStringLiteral("null")));
        co_return;
    } catch (...) {
        // Keeps the exception beyond the handler, so the same one can be logged and then rethrown.
        failure = std::current_exception();
    }
    error(op.description(), errorText(failure));
    std::rethrow_exception(failure);
}

QString BackupOperationLogger::errorText(const std::exception_ptr& error) {
    return QString::fromStdString(platform::describe(error));
}

} // namespace backup
