/*
 * Decides whether a photo path is shown as a file, a download in progress or an error, from the
 * backup model's download states and the file on disk. Both thumbnailOrPhoto and fullPhoto pick a
 * file and leave the decision to fileSource. FullPhotoSources keeps the results per path, so its
 * owner must clear it when watch reports a change.
 */
#include "photo_sources.h"

#include "service/analytics_service.h"
#include "models/model_scope.h"
#include "util/image_helper.h"

#include <QFileInfo>
#include <QUrl>
#include <async/spawn.h>
#include <backup/logic/backup_model.h>
#include <locator/service_locator.h>

namespace diary {

namespace {
const QString missingPhotoId = QStringLiteral("QX-1380");
}

backup::ImageDownloadingStates* PhotoSources::downloadStates()
{
    auto& locator = platform::ServiceLocator::instance();
    // Each lookup is checked first, so an app without the scope or the backup model gets null,
    // which stateOf turns into undefined.
    if (!locator.isRegistered<ModelScope>())
        return nullptr;
    const auto models = locator.get<ModelScope>();
    if (!models->has<backup::BackupModel>())
        return nullptr;
    return &models->get<backup::BackupModel>()->imageDownloadingStatesValueNotifier();
}

backup::ImageDownloadingState PhotoSources::stateOf(const QString& path,
                                                     const backup::ImageDownloadingStates::Map& states)
{
    return states.value(QFileInfo(path).fileName(), backup::ImageDownloadingState::undefined);
}

backup::ImageDownloadingState PhotoSources::stateOf(const QString& path)
{
    const auto* states = downloadStates();
    return states ? stateOf(path, states->value()) : backup::ImageDownloadingState::undefined;
}

PhotoSource PhotoSources::fileSource(const QString& path, const QString& file)
{
    // Tested before the disk, so a photo still on its way is not reported as missing.
    if (stateOf(path) == backup::ImageDownloadingState::inProgress)
        return {QStringLiteral("progress"), {}};
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        platform::spawn(AnalyticsService::instance().logErrorId(missingPhotoId));
        return {QStringLiteral("error"), {}};
    }
    return {QStringLiteral("file"), QUrl::fromLocalFile(file).toString()};
}

PhotoSource PhotoSources::thumbnailOrPhoto(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString file = ImageHelper::hasValidThumbnail(name) ? ImageHelper::getThumbnailSync(path) : path;
    return fileSource(path, file);
}

PhotoSource PhotoSources::fullPhoto(const QString& path)
{
    return fileSource(path, path);
}

const PhotoSource& FullPhotoSources::of(const QString& path) const
{
    auto it = m_sources.find(path);
    // The returned reference points into the hash, so a later insert or clear can invalidate it.
    if (it == m_sources.end())
        it = m_sources.insert(path, PhotoSources::fullPhoto(path));
    return *it;
}

void PhotoSources::watch(QObject* context, std::function<void()> onChange)
{
    // Without a notifier at this moment nothing is connected and onChange is never called;
    // otherwise the connection ends with the context object.
    if (auto* states = downloadStates())
        QObject::connect(states, &backup::ImageDownloadingStates::changed, context, std::move(onChange));
}

} // namespace diary
