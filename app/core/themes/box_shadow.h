#pragma once

#include <QtQml/qqml.h>
#include <QColor>
#include <QObject>
#include <QPointF>

namespace diary {

// One drop shadow: colour, offset and blur radius in logical pixels.
struct BoxShadow {
    Q_GADGET
    QML_VALUE_TYPE(boxShadow)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QPointF offset MEMBER offset CONSTANT)
    Q_PROPERTY(double blurRadius MEMBER blurRadius CONSTANT)
public:
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};

} // namespace diary
