#pragma once
#include <QPointF>
#include <QString>
#include <async/errors.h>

namespace diary {

// A position text without the numbers its readers require.
class OffsetFormatError : public platform::Exception {
public:
    using Exception::Exception;
};

// The one-line JSON text of a position: {"dx": 1.0, "dy": 2.5}.
struct OffsetSerialization {
    static QString toJson(QPointF offset);
    // Throws OffsetFormatError for malformed JSON or a missing or non-real coordinate.
    static QPointF fromJson(const QString& text);
    // The shortest text that reads back as the same number, always with a fraction or an exponent.
    static QString numberText(double value);
};

} // namespace diary
