#pragma once
#include <QObject>
#include <QString>
#include <channels/method_channel.h>

namespace host {

// Serves "com.oakhollow.diary/native_image": measures images and writes scaled JPEG copies
// with Qt's image classes, off the UI thread. The copies go to a folder of the host's own;
// the app moves each one where it belongs.
class HostImageCompressor : public QObject {
    Q_OBJECT
public:
    // `outputDirectory` empty: "native_image" in the app's temporary folder.
    explicit HostImageCompressor(platform::Messenger* hostEnd, QString outputDirectory = {},
                                 QObject* parent = nullptr);

    const QString& outputDirectory() const { return m_outputDirectory; }

private:
    platform::MethodChannel m_channel;
    QString m_outputDirectory;
};

} // namespace host
