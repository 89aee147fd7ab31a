#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <channels/method_channel.h>
#include <functional>
#include <memory>

namespace platform {
class KeyValueStore;
}

namespace host {

// The system photo picker and its permission on the desktop: a file chooser for images (several
// at once), or the files named on the command line; the permission answered by a host setting
// (HostConfig::photoPermission). The chooser starts in the folder of the last pick, which it
// keeps in `settings`.
// The software keyboard's hide request is only counted.
class HostPhotoPicker {
public:
    // What one pick answers: the chosen files, none when cancelled.
    using Chooser = std::function<QCoro::Task<QStringList>(bool multiple)>;

    // "granted" (the default), "denied" or "permanentlyDenied".
    HostPhotoPicker(QString permission, Chooser chooser);
    // The file chooser, or the scripted files when there are any.
    static std::unique_ptr<HostPhotoPicker> create(QString permission, const QStringList& scriptedFiles,
                                                   std::shared_ptr<platform::KeyValueStore> settings);

    std::unique_ptr<platform::MethodChannel> serve(platform::Messenger* hostEnd);

    static Chooser dialogChooser(std::shared_ptr<platform::KeyValueStore> settings);
    // Where the chooser opens: the last pick's folder while it is there, else the user's
    // pictures folder, else the home folder.
    static QString startFolder(const QString& lastFolder);
    static constexpr const char* lastFolderKey = "hostPhotoPickerFolder";
    // Every pick answers these files (the tests' and the command line's picker).
    static Chooser scriptedChooser(QStringList files);

    int keyboardHideRequests() const { return m_keyboardHides; }

private:
    QString m_permission;
    Chooser m_chooser;
    int m_keyboardHides = 0;
};

} // namespace host
