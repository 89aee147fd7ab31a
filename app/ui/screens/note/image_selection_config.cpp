/*
 * Asks the host, over a method channel, for permission and for pictures from the camera or the
 * gallery. PhotoPickerChannel turns each call and its reply into typed values and mostly lets
 * errors through. ImageSelectionConfig sits on top of it and turns failures into a plain answer,
 * denied or an empty list, while logging or showing them.
 */
#include "image_selection_config.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "analytics/analytics_helper.h"
#include "localizations/app_localizations.h"
#include "service/analytics_service.h"
#include "common/diary_toast.h"

#include <QCborArray>
#include <QCborMap>
#include <async/spawn.h>
#include <channels/method_codec.h>

namespace diary {

namespace {

QString sourceName(PhotoPickerChannel::Source source)
{
    return source == PhotoPickerChannel::Source::camera ? QStringLiteral("camera") : QStringLiteral("gallery");
}

} // namespace

PhotoPickerChannel::PhotoPickerChannel()
    : m_channel(QString::fromLatin1(channelName))
{
}

QCoro::Task<PhotoPickerChannel::PermissionStatus> PhotoPickerChannel::requestPermission(Source source)
{
    QCborMap args;
    args.insert(QStringLiteral("source"), sourceName(source));
    const QString answer = (co_await m_channel.invokeMethod(QStringLiteral("requestPermission"), args)).toString();
    if (answer == QLatin1String("granted"))
        co_return PermissionStatus::granted;
    if (answer == QLatin1String("permanentlyDenied"))
        co_return PermissionStatus::permanentlyDenied;
    // An unknown or empty answer counts as denied, so only an explicit grant lets the caller go
    // on.
    co_return PermissionStatus::denied;
}

QCoro::Task<bool> PhotoPickerChannel::isGallerySelectionLimitAvailable()
{
    co_return (co_await m_channel.invokeMethod(QStringLiteral("isGallerySelectionLimitAvailable"))).toBool();
}

QCoro::Task<QStringList> PhotoPickerChannel::pickImages(Source source, int maxCount, bool multiple)
{
    QCborMap args;
    args.insert(QStringLiteral("source"), sourceName(source));
    args.insert(QStringLiteral("maxCount"), maxCount);
    args.insert(QStringLiteral("multiple"), multiple);
    const QCborValue reply = co_await m_channel.invokeMethod(QStringLiteral("pickImages"), args);
    QStringList files;
    // A reply that is not an array yields no files, and entries that are not strings read as empty
    // and are dropped.
    for (const QCborValue& file : reply.toArray())
        if (!file.toString().isEmpty())
            files << file.toString();
    co_return files;
}

QCoro::Task<void> PhotoPickerChannel::hideKeyboard()
{
    // Only a missing plugin is swallowed; any other error reaches the caller.
    try {
        co_await m_channel.invokeMethod(QStringLiteral("hideKeyboard"));
    } catch (const platform::MissingPluginException&) {
        // Nothing to hide without a host.
    }
}

QCoro::Task<ImageSelectionConfig::PermissionStatus> ImageSelectionConfig::requestPermission() const
{
    try {
        PhotoPickerChannel picker;
        co_return co_await picker.requestPermission(m_source);
    } catch (...) {
        // Logged through spawn because C++ does not allow co_await inside a catch handler.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return PermissionStatus::denied;
}

QCoro::Task<QStringList> ImageSelectionConfig::selectImage(int maxCount) const
{
    auto& ads = AdsPlugin::instance();
    PhotoPickerChannel picker;
    // Must be paired with allowAppShutdown below. The handlers catch every exception from the
    // picking in between, so that call is reached after a failure too.
    co_await ads.forbidAppShutdown();
    QStringList files;
    bool multiple = false;
    try {
        // The checks run left to right, so the host is asked about the limit only for a gallery
        // pick of more than one. In all other cases a single picture is requested.
        multiple = m_source == Source::gallery && maxCount > 1 && co_await picker.isGallerySelectionLimitAvailable();
        files = co_await picker.pickImages(m_source, multiple ? maxCount : 1, multiple);
        // Holds the limit even if the host returns more: five files for a maxCount of 3 are cut to
        // the first three.
        if (files.size() > (multiple ? maxCount : 1))
            files = files.mid(0, multiple ? maxCount : 1);
    } catch (const platform::PlatformException& error) {
        files.clear();
        if (error.code == QLatin1String("no_available_camera"))
            DiaryToast::showFailToast(QStringLiteral("No cameras available"));
        else if (error.code == QLatin1String("already_active"))
            DiaryToast::showFailToast(AppLocalizations::exceptionMessage());
        else
            platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    } catch (...) {
        files.clear();
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    const int count = int(files.size());
    // Tracked after a failed or cancelled pick as well, then with a count of 0.
    platform::spawn(AnalyticsService::instance().trackEvent(NoteScreenEvents::notePhotosSelectItemsClick(
        multiple ? QStringLiteral("new") : QStringLiteral("old"), count,
        AnalyticsHelper().getImageRange(count, AnalyticsImageRangePatternType::noteScreen), count == maxCount)));
    co_await ads.allowAppShutdown();
    co_return files;
}

} // namespace diary
