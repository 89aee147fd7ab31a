#pragma once
#include <QCoroTask>
#include <QString>
#include <memory>

namespace diary {

// What the entries need of the photo and thumbnail files. The photo helper installs its
// own implementation at start; until then photo paths are built from the documents
// folder and thumbnails are left alone.
class NotePhotoFiles {
public:
    virtual ~NotePhotoFiles() = default;

    // Full path of a photo: the images folder joined with the base name of `name`.
    virtual QString imagePath(const QString& name) const;
    // Called for each photo of an updated or deleted entry: the thumbnail is no longer
    // to be trusted and goes; the photo file itself stays.
    virtual QCoro::Task<void> deleteThumbnailForImage(QString path);

    static NotePhotoFiles& current();
    static void install(std::shared_ptr<NotePhotoFiles> files);
};

} // namespace diary
