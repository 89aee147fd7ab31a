#pragma once
#include <QQuickImageProvider>

namespace diary {

// Serves the theme pictures to QML: "image://themepicture/" + the picture's asset path. The
// picture of the theme the settings hold is decoded on a worker thread from the start of the
// process, so that the diary tab's first frame does not wait for that decoding.
class ThemePictureProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "themepicture";
    ThemePictureProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Starts decoding the diary tab picture of the stored theme on a worker. Once; without it
    // every picture is decoded when asked for.
    static void startDecodingStoredThemePicture();
    // Whether the picture decoded ahead is this one and still waits for its request (tests).
    static bool holdsEarlyPicture(const QString& assetPath);
    // The picture at this asset path, decoded now (within `size`, proportions kept, when a side
    // is given); null when unreadable.
    static QImage decode(const QString& assetPath, const QSize& size = {});
};

} // namespace diary
