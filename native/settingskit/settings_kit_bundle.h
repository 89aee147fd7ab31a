#pragma once
#include "settingskit_views_export.h"
#include "views/core_kit_bundle.h"

namespace settingskit {

// SettingsKit's resources: the images "Checkmark", "VolumeMin" and "VolumeMax".
class SETTINGSKITVIEWS_EXPORT SettingsKitBundle : public corekit::ResourceBundleClass<SettingsKitBundle> {
public:
    static QString resourceName() { return QStringLiteral("SettingsKitResources"); }
    static const void* codeAnchor();
};

} // namespace settingskit
