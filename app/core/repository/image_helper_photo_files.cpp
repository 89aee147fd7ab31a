/*
 * Connects the entry store and ImageHelper in both directions: photo paths and thumbnail removal
 * go out through NotePhotoFiles, and ImageHelper gets a callback that looks a name up in the
 * entries.
 */
#include "image_helper_photo_files.h"

#include "note_photo_files.h"
#include "notes_model.h"
#include "util/image_helper.h"

namespace diary {
namespace {
class ImageHelperPhotoFiles : public NotePhotoFiles {
public:
    QString imagePath(const QString& name) const override { return ImageHelper::getImagePath(name); }
    QCoro::Task<void> deleteThumbnailForImage(QString path) override
    {
        ImageHelper::deleteThumbnailForImage(path);
        co_return;
    }
};
} // namespace

void installImageHelperPhotoFiles()
{
    NotePhotoFiles::install(std::make_shared<ImageHelperPhotoFiles>());
    // Goes through the entries at each call, so names added after the installation count too.
    ImageHelper::setNameInUse([](const QString& name) {
        for (const Note& note : NotesModel::instance().notesExpanded())
            if (note.imageNameList().contains(name))
                return true;
        return false;
    });
}

} // namespace diary
