#pragma once
#include "corekit_export.h"

#include <QString>
#include <QtCore/qglobal.h>
#include <initializer_list>
#include <vector>

namespace corekit {

// Opens a module that lies beside the library holding `anchor` (modules whose Qt libraries only
// some programs need, so they are opened on first use rather than linked) and resolves
// `symbols` in order. The module stays loaded for the process. Empty, with the reason in `error`,
// when the module does not load or lacks one of the symbols.
COREKIT_EXPORT std::vector<QFunctionPointer> loadModuleBeside(const void* anchor, const QString& fileName,
                                                              std::initializer_list<const char*> symbols,
                                                              QString* error = nullptr);

} // namespace corekit
