/*
 * Passes the engine's log lines to the app's logger, joining error text to its line when
 * hasLogger() is false.
 */
#include "diary_operation_logger.h"

#include "util/logger.h"

namespace diary {

void DiaryOperationLogger::info(const QString& line) {
    writeLog(LogLevel::Info, line);
}

void DiaryOperationLogger::error(const QString& line, const QString& errorText) {
    if (hasLogger())
        logger().e(line, errorText);
    else
        writeLog(LogLevel::Error, line + u'\n' + errorText);
}

} // namespace diary
