#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <backup/logic/base/cloud_storage.h>

namespace diary {

// What a photo view shows for one photo path.
struct PhotoSource {
    // "progress" while the photo downloads, "error" when its file is missing, else "file".
    QString kind;
    // A file URL when kind is "file".
    QString url;
};

// The photo views' common ground: the download states that a restore publishes, and which
// file stands for a photo.
class PhotoSources {
public:
    // The download-state notifier of the backup model, or null when the app runs without the
    // backup engine.
    static backup::ImageDownloadingStates* downloadStates();

    // The state of the photo at `path`: a key counts only when it is the path's file name
    // (an "ends with" test would give "21.jpg" the state of "1.jpg").
    static backup::ImageDownloadingState stateOf(const QString& path,
                                                  const backup::ImageDownloadingStates::Map& states);
    static backup::ImageDownloadingState stateOf(const QString& path);

    // The photo as a day card shows it: its thumbnail when that is valid, else the photo.
    // A missing file is reported ("QX-1380", no toast).
    static PhotoSource thumbnailOrPhoto(const QString& path);
    // The photo itself, for the strip and the viewer. A missing file is reported as above.
    static PhotoSource fullPhoto(const QString& path);

    // Calls `onChange` (in `context`) whenever the download states change.
    static void watch(QObject* context, std::function<void()> onChange);

private:
    static PhotoSource fileSource(const QString& path, const QString& file);
};

// The full-photo sources of a photo view, worked out once per path (so a missing file is
// reported once) until the download states change.
class FullPhotoSources {
public:
    const PhotoSource& of(const QString& path) const;
    void clear() { m_sources.clear(); }

private:
    mutable QHash<QString, PhotoSource> m_sources;
};

} // namespace diary
