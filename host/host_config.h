#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <channels/method_channel.h>
#include <memory>
#include <optional>

namespace platform {
class Messenger;
}

namespace host {

// The host's own settings, from "host.ini" in the data root:
//   [secureAccess]
//   pinRecoveryServer=https://recovery.example.com   (https only; none by default: recovery then
//                                                     fails as offline)
//   [debug]
//   accessCode=...                                     (opens the debug menu in production;
//                                                       none by default: it never opens there)
//   placeholderPictures=http://127.0.0.1:8080          (the picture service the debug screen's
//                                                       sample entries fetch from; none by default)
//   [remoteConfig]
//   address=https://config.example.com/values.json     (https only; none by default: the
//                                                       defaults serve)
//   [ads]
//   personalized=false                                 (the user's consent to personalised
//                                                       ads; none given by default)
//   [backup]
//   containerFolder=~/Sync/Diary                        (the backup engine's container; a folder that
//                                                       cannot be used is warned of here)
//   supportAddress=team@example.net                     (where backup problem reports go)
//   [photos]
//   permission=granted                                 (the photo library permission's answer:
//                                                       granted, denied or permanentlyDenied)
struct HostConfig {
    QString pinRecoveryServer;
    std::optional<QString> debugAccessCode;
    QString placeholderPicturesAddress;
    std::optional<QUrl> remoteConfigAddress;
    bool adsPersonalized = false;
    QString photoPermission = QStringLiteral("granted");
    // The container folder the user named, absolute; empty: the backup engine's own default.
    QString backupContainerFolder;
    // Empty: the mail composer's default.
    QString supportAddress;
    // One line for each value that did not parse (its default is used) and each junk line.
    QStringList warnings;

    static HostConfig load(); // from the data root
    static HostConfig fromFile(const QString& path);
};

// One line for each entry of the environment settings that does not parse
// (DIARY_INTERNET_CHECK_ADDRESSES: "host:port" entries separated by commas).
QStringList environmentWarnings();

// Serves "com.oakhollow.diary/host_config": "getPinRecoveryServerAddress" answers the
// configured base address, or none.
std::unique_ptr<platform::MethodChannel> serveHostConfig(platform::Messenger* hostEnd,
                                                         const HostConfig& config);

} // namespace host
