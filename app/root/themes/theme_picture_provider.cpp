#include "theme_picture_provider.h"

#include "service/preference_keys.h"
#include "themes/theme_manager.h"

#include <QImageReader>
#include <QMutex>
#include <QThreadPool>
#include <future>
#include <limits>
#include <storage/key_value_store.h>

namespace diary {

namespace {

struct EarlyPicture {
    QString assetPath;
    std::shared_future<QImage> image;
};

QMutex earlyPictureMutex;

// Taken by the first request for its path.
std::optional<EarlyPicture>& earlyPicture()
{
    static std::optional<EarlyPicture> picture;
    return picture;
}

} // namespace

ThemePictureProvider::ThemePictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ThemePictureProvider::decode(const QString& assetPath, const QSize& size)
{
    QImageReader reader(QStringLiteral(":/qt/qml/Diary/") + assetPath);
    // A size with one side 0 (a source size of one side only) keeps the picture's proportions.
    const QSize natural = reader.size();
    if (natural.isValid() && (size.width() > 0 || size.height() > 0)) {
        QSize bound = size;
        if (bound.width() <= 0)
            bound.setWidth(std::numeric_limits<int>::max());
        if (bound.height() <= 0)
            bound.setHeight(std::numeric_limits<int>::max());
        reader.setScaledSize(natural.scaled(bound, Qt::KeepAspectRatio));
    }
    return reader.read();
}

void ThemePictureProvider::startDecodingStoredThemePicture()
{
    QMutexLocker lock(&earlyPictureMutex);
    static bool started = false;
    if (started)
        return;
    started = true;
    // The settings' theme, as the settings model will make it current.
    const QString stored = platform::KeyValueStore::shared()->getString(prefs::theme.key()).value_or(QString());
    const QString path = ThemeManager::themeFor(stored).diaryBackgroundImagePath();
    auto decoded = std::make_shared<std::promise<QImage>>();
    earlyPicture() = EarlyPicture{path, decoded->get_future().share()};
    QThreadPool::globalInstance()->start([decoded, path] { decoded->set_value(decode(path)); });
}

bool ThemePictureProvider::holdsEarlyPicture(const QString& assetPath)
{
    QMutexLocker lock(&earlyPictureMutex);
    return earlyPicture() && earlyPicture()->assetPath == assetPath;
}

QImage ThemePictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    std::optional<EarlyPicture> early;
    {
        // The first request takes it, or drops it when another picture is shown first.
        QMutexLocker lock(&earlyPictureMutex);
        early = std::exchange(earlyPicture(), std::nullopt);
        if (early && (early->assetPath != id || requestedSize.isValid()))
            early.reset();
    }
    QImage image = early ? early->image.get() : decode(id, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

} // namespace diary
