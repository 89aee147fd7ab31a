#pragma once
#include <QCoroTask>
#include <QString>
#include <channels/method_channel.h>
#include <optional>

namespace diary {

// The size of an image as the host reports it.
struct ImageProperties {
    std::optional<qint64> width;
    std::optional<qint64> height;
};

// The bridge to the host's image compression. A platform error is reported (not waited for)
// and yields none; every other failure of the call reaches the caller.
class NativeImagePlugin {
public:
    static constexpr const char* channelName = "com.oakhollow.diary/native_image";

    // The one the composition root built and registered.
    static NativeImagePlugin& instance();

    NativeImagePlugin();

    // The path of the compressed file the host wrote; the caller moves it where it belongs.
    QCoro::Task<std::optional<QString>> compressImage(QString file, int quality, int targetHeight,
                                                      int targetWidth);
    QCoro::Task<std::optional<ImageProperties>> getImageProperties(QString file);

private:
    // The reply, or none after a reported platform error.
    QCoro::Task<std::optional<QCborValue>> call(QString method, QCborMap arguments);

    platform::MethodChannel m_channel;
};

} // namespace diary
