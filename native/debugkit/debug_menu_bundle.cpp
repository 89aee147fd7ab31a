/*
 * Returns its own address, a pointer into this library's code.
 */
#include "debug_menu_bundle.h"

namespace debugkit {

const void* DebugMenuBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&DebugMenuBundle::codeAnchor);
}

} // namespace debugkit
