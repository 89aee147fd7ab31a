/*
 * Formats log lines and writes them to standard output and, when one is open, to a file, through a
 * single logger held in a process-wide slot. LoggerFileManager::init picks the file and fills the
 * slot, which works only while it is empty. Lines sent through writeLog before that wait in a
 * queue and are replayed in order once the logger arrives, whereas logger() throws until then.
 */
#include "logger.h"

#include "config/flavor_config.h"

#include <QDir>
#include <async/errors.h>
#include <paths/app_paths.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <vector>

namespace diary {
namespace {
std::unique_ptr<Logger>& slot()
{
    static std::unique_ptr<Logger> instance;
    return instance;
}

std::vector<std::pair<LogLevel, QString>>& pending()
{
    static std::vector<std::pair<LogLevel, QString>> lines;
    return lines;
}

const char* label(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace:
        return "[T]";
    case LogLevel::Debug:
        return "[D]";
    case LogLevel::Info:
        return "[I]";
    case LogLevel::Warning:
        return "[W]";
    case LogLevel::Error:
        return "[E]";
    case LogLevel::Fatal:
        return "[FATAL]";
    }
    // Reached only by a value outside the cases above, which is then labelled as info.
    return "[I]";
}

class LoggerAlreadySet : public platform::Exception {
public:
    LoggerAlreadySet()
        : Exception("Field 'logger' has already been initialized.")
    {
    }
};

class LoggerNotSet : public platform::Exception {
public:
    LoggerNotSet()
        : Exception("Field 'logger' has not been initialized.")
    {
    }
};
} // namespace

Logger::Logger(bool enabled, const QString& filePath)
    : m_enabled(enabled)
{
    if (enabled && !filePath.isEmpty()) {
        m_file = std::make_unique<QFile>(filePath);
        // When the file cannot be opened it is dropped without an error, and logging goes on to
        // standard output alone.
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            m_file.reset();
        else
            m_file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

QString Logger::formatLine(LogLevel level, const QDateTime& time, const QString& message,
                           const std::optional<QString>& error)
{
    // A warning with an error reads "[W] TIME: 2024-03-05T14:07:09.042 message  ERROR: reason", in
    // local time.
    QString line = QString::fromLatin1(label(level)) + QStringLiteral(" TIME: ") +
                   time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u' ' + message;
    if (error)
        line += QStringLiteral("  ERROR: ") + *error;
    return line;
}

void Logger::log(LogLevel level, const QString& message, const std::optional<QString>& error)
{
    if (!m_enabled)
        return;
    const QByteArray line = formatLine(level, QDateTime::currentDateTime(), message, error).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Flushed after each line, so that lines already logged outlive a crash of the process.
    std::fflush(stdout);
    if (m_file) {
        m_file->write(line);
        m_file->flush();
    }
}

Logger& logger()
{
    if (!slot())
        throw LoggerNotSet();
    return *slot();
}

bool hasLogger() { return slot() != nullptr; }

void assignLogger(std::unique_ptr<Logger> instance)
{
    // The first logger stays in place; the rejected one is destroyed with the parameter.
    if (slot())
        throw LoggerAlreadySet();
    // Filled before the replay, which goes through the slot. Replayed lines carry the time of the
    // replay, not of the original call, and a disabled logger drops them.
    slot() = std::move(instance);
    auto lines = std::move(pending());
    // A moved-from vector has no guaranteed content, so the queue is emptied explicitly.
    pending().clear();
    for (const auto& [level, message] : lines)
        slot()->log(level, message);
}

void writeLog(LogLevel level, const QString& message)
{
    if (slot())
        slot()->log(level, message);
    else
        pending().emplace_back(level, message);
}

void resetLoggerForTests()
{
    slot().reset();
    // A line left in the queue would be replayed into the next logger assigned.
    pending().clear();
}

LoggerFileManager& LoggerFileManager::instance()
{
    static LoggerFileManager manager;
    return manager;
}

QString LoggerFileManager::fileNameFor(const QDateTime& time)
{
    // The month name is always English here, whatever the user's locale.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale english("en");
    // Gives Mar_05_2024-14_07_09 for 5 March 2024, 14:07:09 in the default time zone.
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("MMM_dd_y-HH_mm_ss"), english, status);
    format.adoptCalendar(new icu::GregorianCalendar(english, status));
    icu::UnicodeString text;
    format.format(static_cast<UDate>(time.toMSecsSinceEpoch()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8) + QStringLiteral(".log");
}

QCoro::Task<void> LoggerFileManager::init(QDateTime startTime)
{
    const bool enableLogs = !FlavorConfig::instance().isProduction();
    QString path;
    if (enableLogs) {
        const QString dir = platform::AppPaths::ensurePrivateDir(platform::AppPaths::applicationSupport() +
                                                                  QStringLiteral("/logs"));
        m_directory = dir;
        path = dir + u'/' + fileNameFor(startTime);
        m_file = path;
    }
    // Production gets a logger too, disabled and without a path, so logger() does not throw there.
    assignLogger(std::make_unique<Logger>(enableLogs, path));
    co_return;
}

void LoggerFileManager::resetForTests()
{
    m_directory.reset();
    m_file.reset();
}

} // namespace diary
