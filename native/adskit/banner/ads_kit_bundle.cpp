#include "banner/ads_kit_bundle.h"

#include <QCoreApplication>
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

// Our own workers, waited for as the application object begins to go: a picture decoded after
// the font database is gone aborts the process.
QThreadPool& decodingPool() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool; // never deleted: it must outlive the application object
        qAddPostRoutine([] { decodingPool().waitForDone(); });
        return created;
    }();
    return *pool;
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
    decodingPool().start([names] {
        for (const QString& name : names)
            cachedImage(name);
    });
}

} // namespace adskit
