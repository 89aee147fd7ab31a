/*
 * Loads a library from the folder of the code at a given address and returns its functions in the
 * requested order, or none at all.
 */
#include "foundation/lazy_module.h"

#include "foundation/bundle.h"

#include <QDir>
#include <QLibrary>

namespace corekit {

std::vector<QFunctionPointer> loadModuleBeside(const void* anchor, const QString& fileName,
                                               std::initializer_list<const char*> symbols, QString* error) {
    QLibrary module(QDir(Bundle::codeLocation(anchor)).filePath(fileName));
    // The returned pointers outlive this local QLibrary, so the module's code has to stay mapped.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        if (error)
            *error = module.errorString();
        return {};
    }
    std::vector<QFunctionPointer> resolved;
    for (const char* symbol : symbols) {
        const QFunctionPointer function = module.resolve(symbol);
        if (!function) {
            if (error)
                *error = module.errorString();
            // Symbols already resolved are dropped, so callers never index into a partial list.
            return {};
        }
        resolved.push_back(function);
    }
    return resolved;
}

} // namespace corekit
