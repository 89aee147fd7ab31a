#pragma once

#include <QString>
#include <QStringList>

namespace diary {

class StringUtils {
public:
    // Fills the "%s" placeholders of a text with the values in order, in one pass: a value that
    // itself holds "%s" stays as it is. "%%" writes one "%"; any other "%" is copied.
    // Throws std::invalid_argument when the text has more placeholders than values.
    static QString format(const QString& text, const QStringList& values);
};

} // namespace diary
