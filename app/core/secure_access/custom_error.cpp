/*
 * Joins name and message into the base's text before moving both into members; without a message,
 * "OfflineError: " remains.
 */
#include "custom_error.h"

namespace diary {

CustomError::CustomError(std::optional<QString> message, QString name)
    : Exception((name + QStringLiteral(": ") + message.value_or(QString())).toStdString())
    , m_message(std::move(message))
    , m_name(std::move(name)) {}

} // namespace diary
