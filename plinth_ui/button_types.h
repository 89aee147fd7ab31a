#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace plinth {

namespace ButtonTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ButtonType)
enum class ButtonType { positive, neutral, negative };
Q_ENUM_NS(ButtonType)
} // namespace ButtonTypeNs
using ButtonTypeNs::ButtonType;

namespace ButtonSizeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ButtonSize)
// small: 42 high, 16 px label; small2: 48 high, 16 px label; large: 48 high, 18 px label.
enum class ButtonSize { small, small2, large };
Q_ENUM_NS(ButtonSize)
} // namespace ButtonSizeNs
using ButtonSizeNs::ButtonSize;

constexpr bool isTall(ButtonSize size)
{
    return size != ButtonSize::small;
}
constexpr bool hasLargeText(ButtonSize size)
{
    return size == ButtonSize::large;
}

// "ButtonType.neutral", "ButtonSize.small2".
QString toString(ButtonType type);
QString toString(ButtonSize size);

} // namespace plinth
