#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace diary {

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal };

// The app's logger: one line per entry, to the console and, outside production, a file.
class Logger {
public:
    // `enabled` false swallows every entry (production builds).
    Logger(bool enabled, const QString& filePath = {});

    void log(LogLevel level, const QString& message, const std::optional<QString>& error = std::nullopt);
    void i(const QString& message) { log(LogLevel::Info, message); }
    void w(const QString& message) { log(LogLevel::Warning, message); }
    void e(const QString& message, const std::optional<QString>& error = std::nullopt)
    {
        log(LogLevel::Error, message, error);
    }

    static QString formatLine(LogLevel level, const QDateTime& time, const QString& message,
                              const std::optional<QString>& error = std::nullopt);

private:
    bool m_enabled;
    std::unique_ptr<QFile> m_file;
};

// The one logger; throws until it is assigned.
Logger& logger();
bool hasLogger();
// Assigns it once; a second assignment throws. Lines written before are replayed into it.
void assignLogger(std::unique_ptr<Logger> instance);
// Writes to the logger, or keeps the line until the logger exists.
void writeLog(LogLevel level, const QString& message);
// Forgets the logger (tests only).
void resetLoggerForTests();

class LoggerFileManager {
public:
    static LoggerFileManager& instance();

    // Sets up `logger`: outside production a new (or appended) file in the "logs" folder
    // of application support, named after the start time.
    QCoro::Task<void> init(QDateTime startTime = QDateTime::currentDateTime());

    const std::optional<QString>& directory() const { return m_directory; }
    const std::optional<QString>& file() const { return m_file; }

    // "Dec_13_2026-21_45_20.log" for a start at 21:45:20 on 13 December 2026.
    static QString fileNameFor(const QDateTime& time);

    void resetForTests();

private:
    LoggerFileManager() = default;
    std::optional<QString> m_directory;
    std::optional<QString> m_file;
};

} // namespace diary
