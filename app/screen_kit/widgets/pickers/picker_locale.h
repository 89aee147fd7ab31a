#pragma once
#include "localizations/localization_scope.h"

#include <QString>

namespace diary {

// The locale a picker formats in: the one it was given, else the app's current one.
inline QString pickerLocale(const QString& chosen) {
    if (!chosen.isEmpty())
        return chosen;
    const auto current = LocalizationScope::current();
    return current ? current->toString() : QStringLiteral("en");
}

} // namespace diary
