#include "banner/ads_kit_bundle.h"

#include <QHash>
#include <QThreadPool>
#include <mutex>

namespace adskit {

namespace {

struct DecodedPictures {
    std::mutex mutex;
    QHash<QString, std::optional<QImage>> pictures;
};

DecodedPictures& decodedPictures() {
    static DecodedPictures decoded;
    return decoded;
}

} // namespace

const void* AdsKitBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&AdsKitBundle::codeAnchor);
}

std::optional<QImage> AdsKitBundle::cachedImage(const QString& name) {
    DecodedPictures& decoded = decodedPictures();
    {
        std::lock_guard lock(decoded.mutex);
        if (const auto found = decoded.pictures.constFind(name); found != decoded.pictures.cend())
            return *found;
    }
    // Decoded outside the lock: a worker decoding the same picture meanwhile costs time only.
    std::optional<QImage> picture = image(name);
    std::lock_guard lock(decoded.mutex);
    return *decoded.pictures.insert(name, std::move(picture));
}

void AdsKitBundle::startDecoding(const QStringList& names) {
    QThreadPool::globalInstance()->start([names] {
        for (const QString& name : names)
            cachedImage(name);
    });
}

} // namespace adskit
