#pragma once
#include "adskit_export.h"
#include "views/core_kit_bundle.h"

#include <QImage>
#include <QStringList>
#include <optional>

namespace adskit {

// AdsKit's resources ("AdsKitResources.bundle" beside the library): the banner background and
// the house ads' pictures.
class ADSKIT_EXPORT AdsKitBundle : public corekit::ResourceBundleClass<AdsKitBundle> {
public:
    static QString resourceName() { return QStringLiteral("AdsKitResources"); }
    static const void* codeAnchor();

    // The bundle's picture, decoded once per process: the pictures are drawings that take
    // milliseconds each to render.
    static std::optional<QImage> cachedImage(const QString& name);
    // Decodes those pictures on a worker thread, so that their first use finds them ready.
    static void startDecoding(const QStringList& names);
};

} // namespace adskit
