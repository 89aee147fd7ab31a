/*
 * Holds the one shared photo-file object, made on first use and replaced by install, along with
 * its default behaviour.
 */
#include "note_photo_files.h"

#include <QFileInfo>
#include <paths/app_paths.h>

namespace diary {
namespace {
std::shared_ptr<NotePhotoFiles>& installed() {
    static std::shared_ptr<NotePhotoFiles> files = std::make_shared<NotePhotoFiles>();
    return files;
}
} // namespace

QString NotePhotoFiles::imagePath(const QString& name) const {
    static const QString folder = platform::AppPaths::documents() + QStringLiteral("/media/images");
    // Folders in the name are dropped: "old/place/a.jpg" gives "/media/images/a.jpg" under the
    // documents folder.
    return folder + u'/' + QFileInfo(name).fileName();
}

QCoro::Task<void> NotePhotoFiles::deleteThumbnailForImage(QString) {
    co_return;
}

NotePhotoFiles& NotePhotoFiles::current() {
    return *installed();
}

void NotePhotoFiles::install(std::shared_ptr<NotePhotoFiles> files) {
    installed() = std::move(files);
}

} // namespace diary
