#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <channels/method_channel.h>

namespace diary {

// The system photo picker and its permission, served by the host. Holds only the channel's
// name, so each user makes its own.
class PhotoPickerChannel {
public:
    static constexpr const char* channelName = "com.oakhollow.diary/photo_picker";
    PhotoPickerChannel();

    enum class Source { gallery, camera };
    enum class PermissionStatus { granted, denied, permanentlyDenied };

    QCoro::Task<PermissionStatus> requestPermission(Source source);
    QCoro::Task<bool> isGallerySelectionLimitAvailable();
    // The picked files (full paths), possibly none; at most `maxCount` when `multiple`.
    QCoro::Task<QStringList> pickImages(Source source, int maxCount, bool multiple);
    // The software keyboard's hide request.
    QCoro::Task<void> hideKeyboard();

private:
    platform::MethodChannel m_channel;
};

// One way to pick photos: its permission and its source.
class ImageSelectionConfig {
public:
    using Source = PhotoPickerChannel::Source;
    using PermissionStatus = PhotoPickerChannel::PermissionStatus;

    static ImageSelectionConfig gallery() { return ImageSelectionConfig(Source::gallery); }
    static ImageSelectionConfig camera() { return ImageSelectionConfig(Source::camera); }

    Source source() const { return m_source; }
    // A failed request is reported and counts as denied.
    QCoro::Task<PermissionStatus> requestPermission() const;
    // The picked files in order; the selection is bracketed by the shutdown calls and reported.
    QCoro::Task<QStringList> selectImage(int maxCount) const;

private:
    explicit ImageSelectionConfig(Source source)
        : m_source(source) {}
    Source m_source;
};

} // namespace diary
