/*
 * Reads the enums' names from their meta-objects, so a newly added value gets its text without a
 * change here.
 */
#include "button_types.h"

#include <QMetaEnum>

namespace plinth {

QString toString(ButtonType type)
{
    return QStringLiteral("ButtonType.") +
           QString::fromLatin1(QMetaEnum::fromType<ButtonType>().valueToKey(static_cast<int>(type)));
}

QString toString(ButtonSize size)
{
    return QStringLiteral("ButtonSize.") +
           QString::fromLatin1(QMetaEnum::fromType<ButtonSize>().valueToKey(static_cast<int>(size)));
}

} // namespace plinth

#include "moc_button_types.cpp"
