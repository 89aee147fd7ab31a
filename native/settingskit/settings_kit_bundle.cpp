/*
 * Supplies the address of a function in this library's own code.
 */
#include "settings_kit_bundle.h"

namespace settingskit {

const void* SettingsKitBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&SettingsKitBundle::codeAnchor);
}

} // namespace settingskit
