#include "host_photo_picker.h"

#include <QCborArray>
#include <QCborMap>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <async/completer.h>

namespace host {

HostPhotoPicker::HostPhotoPicker(QString permission, Chooser chooser)
    : m_permission(std::move(permission))
    , m_chooser(std::move(chooser))
{
}

std::unique_ptr<HostPhotoPicker> HostPhotoPicker::create(QString permission, const QStringList& scriptedFiles)
{
    return std::make_unique<HostPhotoPicker>(std::move(permission), scriptedFiles.isEmpty()
                                                                        ? dialogChooser()
                                                                        : scriptedChooser(scriptedFiles));
}

HostPhotoPicker::Chooser HostPhotoPicker::scriptedChooser(QStringList files)
{
    return [files](bool multiple) -> QCoro::Task<QStringList> {
        co_return multiple ? files : files.mid(0, 1);
    };
}

HostPhotoPicker::Chooser HostPhotoPicker::dialogChooser()
{
    return [](bool multiple) -> QCoro::Task<QStringList> {
        platform::Completer<QStringList> done;
        QStringList patterns;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        auto* dialog = new QFileDialog(nullptr, multiple ? QStringLiteral("Choose photos") : QStringLiteral("Choose a photo"),
                                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                       QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        QObject::connect(dialog, &QFileDialog::finished, [dialog, done](int result) mutable {
            done.complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        dialog->open();
        co_return co_await done;
    };
}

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
        const qint64 maxCount = qMax<qint64>(1, call.argument(QStringLiteral("maxCount")).toInteger(1));
        // The desktop has no camera stand-in: both sources choose a file.
        QStringList files = co_await m_chooser(multiple);
        QCborArray picked;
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
