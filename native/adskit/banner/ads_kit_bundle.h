#pragma once
#include "adskit_export.h"
#include "views/core_kit_bundle.h"

namespace adskit {

// AdsKit's resources ("AdsKitResources.bundle" beside the library): the banner background and
// the house ads' pictures.
class ADSKIT_EXPORT AdsKitBundle : public corekit::ResourceBundleClass<AdsKitBundle> {
public:
    static QString resourceName() { return QStringLiteral("AdsKitResources"); }
    static const void* codeAnchor();
};

} // namespace adskit
