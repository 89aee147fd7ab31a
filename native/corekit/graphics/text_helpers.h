#pragma once
#include "corekit_export.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace corekit {

// The character at `position` repeated `count` times; none when there is no such character.
COREKIT_EXPORT std::optional<QString> repeatingCharacter(const QString& text, int position, int count);
// The text with each character whose position is listed repeated `count` times; none for an
// empty list or a position past the end.
COREKIT_EXPORT std::optional<QString> repeating(const QString& text, const QList<int>& indices, int count);

// A text thrown as an error; its description is the text itself.
class COREKIT_EXPORT StringError : public std::runtime_error {
public:
    explicit StringError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text) {}
    const QString& errorDescription() const { return m_text; }

private:
    QString m_text;
};

} // namespace corekit
