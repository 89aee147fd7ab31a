#pragma once
#include "foundation/bundle.h"
#include "localization.h"
#include "views/corekit_views_export.h"
#include "views/nib.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <mutex>

namespace corekit {

// The resource-bundle class of a framework: `Framework` names its bundle (`resourceName()`) and
// a function of its own library (`codeAnchor()`); the bundle is the folder
// "<resourceName>.bundle" beside that library, searched on first use and cached per class.
// Without the folder, pictures and colours come from the main bundle, forms are none and fonts
// are silently not registered.
template <typename Framework> class ResourceBundleClass : public localekit::Localization {
public:
    static std::shared_ptr<Bundle> defaultBundle() {
        std::lock_guard lock(cacheMutex());
        auto& cached = cache();
        if (cached)
            return cached;
        const QString dir = Bundle::codeLocation(Framework::codeAnchor());
        if (dir.isEmpty())
            return nullptr;
        const QString path = QDir(dir).filePath(Framework::resourceName() + QStringLiteral(".bundle"));
        if (!QFileInfo(path).isDir())
            return nullptr;
        cached = std::make_shared<Bundle>(path);
        return cached;
    }
    // None empties the cache: the next read searches again.
    static void setDefaultBundle(std::shared_ptr<Bundle> bundle) {
        std::lock_guard lock(cacheMutex());
        cache() = std::move(bundle);
    }

    static std::optional<Nib> nibWithName(const QString& name) {
        auto bundle = Framework::defaultBundle();
        return bundle ? corekit::nibWithName(*bundle, name) : std::nullopt;
    }
    static std::unique_ptr<QWidget> loadViewOfClass(const QMetaObject& cls) {
        auto bundle = Framework::defaultBundle();
        return bundle ? loadFromNibViewOfClass(*bundle, cls) : nullptr;
    }
    template <typename View> static std::unique_ptr<View> loadViewOfClass() {
        auto bundle = Framework::defaultBundle();
        return bundle ? loadFromNibViewOf<View>(*bundle) : nullptr;
    }
    static std::unique_ptr<QWidget> initialController(const QString& storyboardName) {
        auto bundle = Framework::defaultBundle();
        return bundle ? corekit::initialController(*bundle, storyboardName) : nullptr;
    }
    // Throw StringError (see Bundle::loadFont); nothing happens without a bundle.
    static void loadTTFFont(const QString& name) { loadFont(name, QStringLiteral("ttf")); }
    static void loadOTFFont(const QString& name) { loadFont(name, QStringLiteral("otf")); }
    static std::optional<QImage> image(const QString& key) {
        auto bundle = Framework::defaultBundle();
        return bundle ? bundle->image(key) : Bundle::main()->image(key);
    }
    static std::optional<QColor> color(const QString& key) {
        auto bundle = Framework::defaultBundle();
        return bundle ? bundle->color(key) : Bundle::main()->color(key);
    }

private:
    static void loadFont(const QString& name, const QString& extension) {
        if (auto bundle = Framework::defaultBundle())
            bundle->loadFont(name, extension);
    }
    static std::shared_ptr<Bundle>& cache() {
        static std::shared_ptr<Bundle> bundle;
        return bundle;
    }
    static std::mutex& cacheMutex() {
        static std::mutex mutex;
        return mutex;
    }
};

// CoreKit's own bundle class, the base every framework's bundle class follows.
class COREKITVIEWS_EXPORT CoreKitBundle : public ResourceBundleClass<CoreKitBundle> {
public:
    static QString resourceName() { return QStringLiteral("CoreKitResources"); }
    static const void* codeAnchor();
};

} // namespace corekit
