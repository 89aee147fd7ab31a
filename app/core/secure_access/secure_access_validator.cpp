#include "secure_access_validator.h"

#include <QRegularExpression>

namespace diary {
namespace {

// The address pattern with ECMAScript's meaning of its parts spelled out for PCRE: white space
// is the ECMAScript set, "." stops at every line terminator, and the end is the true end of the
// text (PCRE's "$" would also accept a trailing line break).
const QRegularExpression& emailPattern() {
    static const QString space = QStringLiteral(
        R"(\t\n\x{0B}\f\r \x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF})");
    static const QString anyButLineEnd = QStringLiteral(R"([^\n\r\x{2028}\x{2029}])");
    static const QString local = QStringLiteral(R"([^<>()[\]\\.,;:%1@"])").arg(space);
    static const QRegularExpression pattern(
        QStringLiteral(R"(^((%1+(\.%1+)*)|("%2+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|)"
                       R"((([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))\z)")
            .arg(local, anyButLineEnd));
    return pattern;
}

} // namespace

bool SecureAccessValidator::isEmailValid(const std::optional<QString>& text) {
    if (!text || text->trimmed().size() <= 4)
        return false;
    return emailPattern().match(*text).hasMatch();
}

} // namespace diary
