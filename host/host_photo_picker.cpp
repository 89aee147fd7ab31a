/*
 * Answers an app's photo picking calls on the desktop through a method channel. The factory
 * settles on one of two choosers, a Qt file dialog or a fixed list of files, and the channel
 * handler awaits whichever it was given without knowing the difference. What a chooser returns is
 * still raw: the handler drops entries that are not existing files and applies the caller's limit
 * before replying. The dialog route also reads and updates the remembered folder in the settings
 * store.
 */
#include "host_photo_picker.h"

#include "views/window_fit.h"

#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <async/completer.h>
#include <async/spawn.h>
#include <storage/key_value_store.h>

namespace host {

HostPhotoPicker::HostPhotoPicker(QString permission, Chooser chooser)
    : m_permission(std::move(permission))
    , m_chooser(std::move(chooser))
{
}

// An empty list selects the dialog. A non-empty one stays scripted even if none of its files
// exist, so picks then come back empty; `settings` is dropped and the remembered folder stays as
// it was.
std::unique_ptr<HostPhotoPicker> HostPhotoPicker::create(QString permission, const QStringList& scriptedFiles,
                                                         std::shared_ptr<platform::KeyValueStore> settings)
{
    return std::make_unique<HostPhotoPicker>(std::move(permission), scriptedFiles.isEmpty()
                                                                        ? dialogChooser(std::move(settings))
                                                                        : scriptedChooser(scriptedFiles));
}

QString HostPhotoPicker::startFolder(const QString& lastFolder)
{
    // Always a folder that is there: the dialog takes a missing one's name as a file to pick.
    for (const QString& folder : {lastFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QFileInfo(folder).absoluteFilePath();
    return QDir::homePath();
}

HostPhotoPicker::Chooser HostPhotoPicker::scriptedChooser(QStringList files)
{
    // A single pick takes the first file at most; `mid` on an empty list gives an empty list.
    return [files](bool multiple) -> QCoro::Task<QStringList> {
        co_return multiple ? files : files.mid(0, 1);
    };
}

HostPhotoPicker::Chooser HostPhotoPicker::dialogChooser(std::shared_ptr<platform::KeyValueStore> settings)
{
    // `settings` is read again after the wait, and it lives in the lambda rather than in the
    // coroutine, so the stored chooser must outlive a pick in progress.
    return [settings](bool multiple) -> QCoro::Task<QStringList> {
        platform::Completer<QStringList> done;
        QStringList patterns;
        // Formats png and jpg, for example, give the filter "Images (*.png *.jpg)".
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        const QString key = QString::fromLatin1(lastFolderKey);
        auto* dialog = new QFileDialog(nullptr, multiple ? QStringLiteral("Choose photos") : QStringLiteral("Choose a photo"),
                                       startFolder(settings->getString(key).value_or(QString())),
                                       QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        // The selection is copied out here because the dialog deletes itself on closing; after the
        // wait only the list is used.
        QObject::connect(dialog, &QFileDialog::finished, [dialog, done](int result) mutable {
            done.complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        // As large as Qt makes it where there is room; on a small or scaled screen, the room.
        corekit::fitPresentedWindow(*dialog, QApplication::activeWindow(), dialog->sizeHint());
        dialog->open();
        corekit::fitPresentedWindow(*dialog, QApplication::activeWindow(), dialog->size());
        const QStringList files = co_await done;
        // A cancelled pick keeps the old folder. The answer does not wait for the write.
        if (!files.isEmpty())
            platform::spawn(settings->setString(key, QFileInfo(files.first()).absolutePath()));
        co_return files;
    };
}

// The handler holds a plain `this`, so the picker must outlive the returned channel.
std::unique_ptr<platform::MethodChannel> HostPhotoPicker::serve(platform::Messenger* hostEnd)
{
    auto channel =
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/photo_picker"), hostEnd);
    channel->setMethodCallHandler([this](platform::MethodCall call) -> QCoro::Task<QCborValue> {
        if (call.method == QLatin1String("requestPermission"))
            co_return m_permission;
        if (call.method == QLatin1String("isGallerySelectionLimitAvailable"))
            co_return true;
        if (call.method == QLatin1String("hideKeyboard")) {
            ++m_keyboardHides;
            co_return QCborValue(nullptr);
        }
        if (call.method != QLatin1String("pickImages"))
            throw platform::MissingPluginException(call.method);
        const bool multiple = call.argument(QStringLiteral("multiple")).toBool();
        // A missing, zero or negative limit becomes 1, even when `multiple` is set.
        const qint64 maxCount = qMax<qint64>(1, call.argument(QStringLiteral("maxCount")).toInteger(1));
        // The desktop has no camera stand-in: both sources choose a file.
        QStringList files = co_await m_chooser(multiple);
        QCborArray picked;
        // Only files that exist count towards the limit: with a limit of 3 and five files whose
        // second is gone, the first, third and fourth are returned.
        for (const QString& file : files) {
            if (picked.size() >= maxCount)
                break;
            if (QFileInfo(file).isFile())
                picked.append(QFileInfo(file).absoluteFilePath());
        }
        co_return picked;
    });
    return channel;
}

} // namespace host
