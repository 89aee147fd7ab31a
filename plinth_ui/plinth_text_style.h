#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace plinth {

// A text style of the kit: colour, family fallback list, size and weight. A size or weight of
// 0 means none of its own (the text's default applies).
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(plinthTextStyle)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QStringList fontFamilyFallback MEMBER fontFamilyFallback CONSTANT)
    Q_PROPERTY(double fontSize MEMBER fontSize CONSTANT)
    Q_PROPERTY(int fontWeight MEMBER fontWeight CONSTANT)
    // The style as a font for QML texts (family, pixel size, weight).
    Q_PROPERTY(QFont font READ font CONSTANT)
public:
    QColor color;
    QStringList fontFamilyFallback;
    double fontSize = 0;
    int fontWeight = 0;

    TextStyle copyWith(double size, int weight = 0) const
    {
        TextStyle s = *this;
        s.fontSize = size;
        if (weight)
            s.fontWeight = weight;
        return s;
    }
    TextStyle withColor(QColor c) const
    {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    QFont font() const;

    bool operator==(const TextStyle&) const = default;
};

} // namespace plinth
