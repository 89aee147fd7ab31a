#pragma once
#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace backup {

// A parameter list of a logged operation, in the order written.
using LogParameters = QList<QPair<QString, QString>>;

// One timed record of the operation log.
class LoggingOperation {
public:
    LoggingOperation(QString operation, QString tag, QString resultType,
                     std::optional<LogParameters> parameters, bool hideMethodProperties);

    // Throws a state error when started twice.
    void start();
    // Throws a state error before the start.
    qint64 durationMs() const;

    QString description() const;
    QString endLine(const QString& result) const;
    const QString& resultType() const { return m_resultType; }

private:
    QString m_operation;
    QString m_tag;
    QString m_resultType;
    std::optional<LogParameters> m_parameters;
    bool m_hide;
    std::optional<QElapsedTimer> m_started;
};

// The text form of a parameter map: "{name: a, parent: null}".
QString parametersText(const LogParameters& parameters);

// The engine's operation log; the app decides where its lines go.
class BackupOperationLogger {
public:
    explicit BackupOperationLogger(QString tag)
        : m_tag(std::move(tag)) {}
    virtual ~BackupOperationLogger() = default;

    const QString& tag() const { return m_tag; }

    virtual void info(const QString& line) = 0;
    virtual void error(const QString& line, const QString& errorText) = 0;

    void log(const QString& message) { info(message); }

    // Process-wide: leaves parameters and results out of the lines (the debug screen's switch).
    static bool hideMethodProperties();
    static void setHideMethodProperties(bool hide);

    // Times `task` and logs its end or its failure; the failure is passed on unchanged.
    template <typename T>
    QCoro::Task<T> logAction(QCoro::Task<T> task, QString operation, QString resultType,
                             std::optional<LogParameters> parameters = std::nullopt,
                             std::function<std::optional<QString>(const T&)> resultToString = {}) {
        LoggingOperation op(std::move(operation), m_tag, std::move(resultType), std::move(parameters),
                            hideMethodProperties());
        op.start();
        std::exception_ptr failure;
        try {
            T result = co_await std::move(task);
            std::optional<QString> text = resultToString ? resultToString(result) : std::nullopt;
            info(op.endLine(text.value_or(op.resultType())));
            co_return result;
        } catch (...) {
            failure = std::current_exception();
        }
        error(op.description(), errorText(failure));
        std::rethrow_exception(failure);
    }

    QCoro::Task<void> logAction(QCoro::Task<void> task, QString operation,
                                std::optional<LogParameters> parameters = std::nullopt,
                                std::function<QString()> resultToString = {});

    static QString errorText(const std::exception_ptr& error);

private:
    QString m_tag;
};

} // namespace backup
