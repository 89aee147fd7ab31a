#pragma once
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace diary {

// The photos of the entries and their thumbnails: "media/images" and "media/thumbnails" in the
// documents folder, one file per photo under its stored name, the thumbnail under the same name.
// Entries store only the names; full paths are rebuilt here. Every file is written atomically.
class ImageHelper {
public:
    // Fixes the two folders (creating them) and marks every photo without a thumbnail as one
    // whose thumbnail cannot be trusted. Run once at start before anything else here.
    // A file-system failure throws.
    static void initialize();

    static QString getOrCreateImagesDirectoryPath();
    // The stored photo of `name` (a bare name or any path: only its last part counts). Empty
    // when that part is no file name ("", ".", "..", or holding a backslash or NUL).
    static QString getImagePath(const QString& name);
    // The thumbnail's place for the photo `path` (the file need not exist); empty as above.
    static QString getThumbnailSync(const QString& path);
    // False while the photo's thumbnail is missing, being made or failed.
    static bool hasValidThumbnail(const QString& name);
    // The names of the paths, in order, joined by "," without blanks.
    static QString getImagesBasenameString(const QStringList& paths);
    // The size in bytes of the stored photo; 0 when it is missing.
    static qint64 getImageSize(const QString& name);
    // Whether `name` may stand for a file of the two folders as it is.
    static bool isFileName(const QString& name);

    // Copies a picked photo in, scaled to at most 1080 pixels and recompressed by the host,
    // with its thumbnail. The stored name is the picked file's name with a digest of the stored
    // bytes before its extension ("IMG_0001_<16 hex>.jpg"), so a name never stands for two
    // different photos, not even across backups and machines; made unique in the diary when
    // another photo has it. None when the host could not measure or compress it.
    static QCoro::Task<std::optional<QString>> saveImageToInternalStorage(QString file);
    // Makes the 100-pixel-wide thumbnail of a stored photo unless it exists; none on failure.
    static QCoro::Task<std::optional<QString>> createThumbnail(QString path);
    // The photo stays; its thumbnail goes and the photo is shown in full from now on.
    static void deleteThumbnailForImage(const QString& path);

    static void clearImagesFolder();
    // Photos then have no thumbnail, so they are shown in full.
    static void clearThumbnailFolder();
    // Both folders empty, as after a fresh installation.
    static void deleteImageData();

    // Names the diary's entries hold, whose files may not be here yet (a restore brings them
    // later). A new photo never takes such a name. Set by the entry store.
    static void setNameInUse(std::function<bool(const QString&)> isInUse);

    static QSet<QString> invalidImagePaths();

private:
    static QString getOrCreateThumbnailsDirectoryPath();
    static void checkForInvalidImages();
    static QString uniqueName(const QString& pickedName, const QString& tag);
};

} // namespace diary
