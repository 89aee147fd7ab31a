#pragma once
#include "debugkit_export.h"
#include "views/core_kit_bundle.h"

namespace debugkit {

// DebugKit's resources ("DebugMenuResources.bundle" beside the library): the event-list form.
class DEBUGKIT_EXPORT DebugMenuBundle : public corekit::ResourceBundleClass<DebugMenuBundle> {
public:
    static QString resourceName() { return QStringLiteral("DebugMenuResources"); }
    static const void* codeAnchor();
};

} // namespace debugkit
