#pragma once
#include "adskit_export.h"

#include <QString>
#include <functional>

namespace adskit {

// AdsKit's diagnostics: single English lines on standard output.
ADSKIT_EXPORT void consoleLine(const QString& line);

// Tests read the lines as they are written (none stops listening); the lines still go out.
ADSKIT_EXPORT void setConsoleListener(std::function<void(const QString&)> listener);

} // namespace adskit
