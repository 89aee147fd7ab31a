#include "views/core_kit_bundle.h"

namespace corekit {

// An address inside this library: its bundle folder lies beside it.
const void* CoreKitBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&CoreKitBundle::codeAnchor);
}

} // namespace corekit
