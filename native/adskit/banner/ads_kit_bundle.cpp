#include "banner/ads_kit_bundle.h"

namespace adskit {

const void* AdsKitBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&AdsKitBundle::codeAnchor);
}

} // namespace adskit
