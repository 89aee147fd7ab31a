#include "base_cloud_storage.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/backup_item_codec.h>
#include <backup/logic/base/backup_preferences.h>
#include <backup/logic/base/heap_release.h>
#include <backup/logic/base/no_space_error.h>
#include <backup/logic/interruption_controller.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <async/run_in_pool.h>
#include <async/spawn.h>
#include <time/clock.h>

#include <algorithm>

namespace backup {
namespace {
// Every photo name the items refer to, once each, in the order first met.
QStringList referencedImageNames(const BackupItemList& items) {
    QStringList names;
    QSet<QString> seen;
    for (const auto& item : items)
        for (const QString& name : item->imageNameList())
            if (!seen.contains(name)) {
                seen.insert(name);
                names << name;
            }
    return names;
}
} // namespace

BaseCloudStorage::BaseCloudStorage(std::shared_ptr<CachedBackupInfoListField> cachedList,
                                   std::shared_ptr<InterruptionController> interruption)
    : m_cachedList(std::move(cachedList))
    , m_interruption(std::move(interruption))
    , m_states(std::make_unique<ImageDownloadingStates>()) {
    m_decoding.setMaxThreadCount(1);
}

BaseCloudStorage::~BaseCloudStorage() = default;

QCoro::Task<BackupProcessState> BaseCloudStorage::sendDataToCloud() {
    std::exception_ptr failure;
    try {
        co_return co_await writeBackup();
    } catch (...) {
        failure = std::current_exception();
    }
    if (const auto folder = noSpaceFolder(failure, cloudFolder()))
        throw NoSpaceError(*folder, platform::describe(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<BackupProcessState> BaseCloudStorage::writeBackup() {
    auto& deps = BackupDependencies::get();
    auto& provider = deps.itemProvider();
    // Read once: the file, its photos and its count are of the same entries.
    BackupItemList items = provider.items();
    const QStringList referenced = referencedImageNames(items);

    QSet<QString> inCloud;
    for (const auto& photo : co_await getCloudImageFiles())
        inCloud.insert(photo.name);
    QStringList toSend;
    for (const QString& name : referenced)
        if (!inCloud.contains(name))
            toSend << name;
    const qint64 photosSize = imagesSize(referenced);
    const qint64 createdMs = deps.clock()->nowMs();

    co_await sendImagesToCloud(toSend);

    const auto count = qint64(items.size());
    const int version = provider.dataVersion();
    // The backup's name holds its size, known once the entries file is written.
    std::function<QString(qint64)> nameFor = [createdMs, count, photosSize, version](qint64 entriesLength) {
        return BackupInfo{createdMs, count, entriesLength + photosSize, version}.toString();
    };
    const qint64 length = co_await createCloudNotesFile(std::move(items), std::move(nameFor));
    const BackupInfo info{createdMs, count, length + photosSize, version};

    std::vector<BackupInfo> list{info};
    for (const auto& old : m_cachedList->value())
        list.push_back(old);
    m_cachedList->setValue(std::move(list));
    co_return BackupProcessState::success;
}

QCoro::Task<void> BaseCloudStorage::sendImagesToCloud(QStringList names) {
    if (names.isEmpty())
        co_return;
    const platform::cloud::TransferBatchPtr batch = startImageBatch();
    QElapsedTimer sincePublished;
    sincePublished.start();
    for (qsizetype start = 0; start < names.size(); start += uploadBatchSize) {
        std::vector<std::function<QCoro::Task<void>()>> uploads;
        for (const QString& name : names.mid(start, uploadBatchSize))
            uploads.push_back([this, name, batch] { return createCloudImageFile(name, batch); });
        co_await together(std::move(uploads));
        const bool last = start + uploadBatchSize >= names.size();
        if (last || sincePublished.elapsed() >= publishInterval.count()) {
            co_await publishImages(batch);
            sincePublished.restart();
        }
    }
}

QCoro::Task<void> BaseCloudStorage::together(std::vector<std::function<QCoro::Task<void>()>> transfers) {
    // The callers hand over one batch: all of it runs at once, and its first failure is thrown
    // once all of it has ended.
    std::vector<QCoro::Task<void>> running;
    for (auto& transfer : transfers)
        running.push_back(transfer());
    std::exception_ptr failure;
    for (auto& transfer : running) {
        try {
            co_await std::move(transfer);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

qint64 BaseCloudStorage::imagesSize(const QStringList& names) const {
    auto& media = BackupDependencies::get().mediaHelper();
    qint64 size = 0;
    for (const QString& name : names) {
        const QFileInfo file(media.getFileFromImage(name));
        if (file.isFile())
            size += file.size();
    }
    return size;
}

QCoro::Task<BackupProcessState> BaseCloudStorage::getDataFromCloud(BackupInfo info, ItemsCallback onItems) {
    m_stopped = false;
    // Goes last: what the read leaves behind (all of it when it fails or is stopped) is
    // handed back to the system.
    const FreedHeapRelease release;
    const QByteArray bytes = co_await getCloudNoteFileBytes(info.toString());
    if (bytes.isEmpty())
        co_return BackupProcessState::errorFileNotFound;
    // The photos are listed while the entries are decoded; a failed decode waits for the
    // listing, so that nothing of this read runs on after it.
    QCoro::Task<QList<CloudFileWrapper>> listing = getCloudImageFiles();
    std::exception_ptr failure;
    BackupItemList items;
    try {
        const BackupItemBuilder& builder = BackupDependencies::get().itemBuilder();
        // A long or broken file takes time to read: off the UI thread where the builder allows.
        if (builder.buildsOnAnyThread()) {
            QCoro::Task<BackupItemList> decoding = platform::runInPool<BackupItemList>(
                m_decoding, [bytes, &builder] { return BackupItemCodec::decode(bytes, builder); });
            items = co_await std::move(decoding);
        } else
            items = BackupItemCodec::decode(bytes, builder);
    } catch (...) {
        failure = std::current_exception();
    }
    QList<CloudFileWrapper> photos;
    try {
        photos = co_await std::move(listing);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_await downloadOwedImages(std::move(photos));
    onItems(std::move(items));
    co_return BackupProcessState::success;
}

QCoro::Task<BackupProcessState> BaseCloudStorage::updateBackupInfoList() {
    std::vector<BackupInfo> backups;
    for (const QString& name : co_await getCloudNoteFileNames()) {
        if (auto info = BackupInfo::fromString(name))
            backups.push_back(*info);
    }
    // Newest first by the time each backup records in its name: a sync client brings another
    // device's files in any order and with any file times, so the listing's order tells nothing.
    // Backups of the same millisecond keep the listing's order.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const BackupInfo& a, const BackupInfo& b) { return a.compareTo(b) > 0; });
    m_cachedList->setValue(std::move(backups));
    co_return BackupProcessState::success;
}

QCoro::Task<BackupProcessState> BaseCloudStorage::deleteAllDataFromCloud() {
    m_stopped = true;
    platform::spawn(m_cachedList->clear());
    // Success only once every file is gone; a failure is the caller's to show.
    co_await deleteCloudBackupFiles();
    co_return BackupProcessState::success;
}

QCoro::Task<void> BaseCloudStorage::stopAllOperations() {
    m_stopped = true;
    m_interruption->requestInterruption();
    co_return;
}

QCoro::Task<void> BaseCloudStorage::registerListeners() {
    return getImagesFromCloudIfNotLoaded();
}

QCoro::Task<void> BaseCloudStorage::getImagesFromCloudIfNotLoaded() {
    if (preferences::getBool(QString::fromLatin1(imagesNotLoadedKey), false))
        co_await getImagesFromCloud();
}

QCoro::Task<void> BaseCloudStorage::getImagesFromCloud() {
    QList<CloudFileWrapper> cloud = co_await getCloudImageFiles();
    co_await downloadOwedImages(std::move(cloud));
}

QCoro::Task<void> BaseCloudStorage::downloadOwedImages(QList<CloudFileWrapper> cloud) {
    // Photos no entry of the diary refers to, or whose local file is missing.
    const QStringList referencedList = referencedImageNames(BackupDependencies::get().itemProvider().items());
    const QSet<QString> referenced(referencedList.begin(), referencedList.end());
    auto& media = BackupDependencies::get().mediaHelper();
    QList<CloudFileWrapper> chosen;
    for (const auto& photo : cloud)
        if (!referenced.contains(photo.name) || !QFileInfo::exists(media.getFileFromImage(photo.name)))
            chosen << photo;
    co_await preferences::setBool(QString::fromLatin1(imagesNotLoadedKey), true);
    // Nobody waits for the download: what it could not bring back is reported by the states.
    platform::spawn(downloadThenClearFlag(std::move(chosen)));
}

QCoro::Task<void> BaseCloudStorage::downloadThenClearFlag(QList<CloudFileWrapper> photos) {
    const bool settled = co_await handleCloudImages(std::move(photos));
    // A photo that failed for a passing reason (a cut transfer, a full disk, the container gone)
    // is owed to the next start; one whose name cannot be used here never will be fetched.
    if (settled && !m_stopped)
        platform::spawn(preferences::setBool(QString::fromLatin1(imagesNotLoadedKey), false));
}

MissingPhoto BaseCloudStorage::missingFor(const QString& name, const QString& local,
                                          const std::exception_ptr& failure) {
    if (const auto folder = noSpaceFolder(failure, QFileInfo(local).absolutePath()))
        return {name, MissingPhoto::Cause::diskFull, *folder};
    return {name, MissingPhoto::Cause::failed, QString::fromStdString(platform::describe(failure))};
}

QCoro::Task<void> BaseCloudStorage::downloadKeepingFailure(CloudFileWrapper photo, QString local,
                                                           platform::cloud::TransferBatchPtr batch,
                                                           std::shared_ptr<DownloadOutcome> outcome) {
    try {
        co_await downloadImage(photo, local, std::move(batch));
    } catch (const InterruptedException&) {
        outcome->interruption = std::current_exception();
    } catch (...) {
        outcome->missing << missingFor(photo.name, local, std::current_exception());
        outcome->failed.insert(photo.name);
    }
}

QCoro::Task<bool> BaseCloudStorage::handleCloudImages(QList<CloudFileWrapper> photos) {
    ImageDownloadingStates::Map states;
    for (const auto& photo : photos)
        states.insert(photo.name, ImageDownloadingState::inProgress);
    m_states->setValue(states);

    auto& media = BackupDependencies::get().mediaHelper();
    const platform::cloud::TransferBatchPtr batch = startImageBatch();
    QElapsedTimer sincePublished;
    sincePublished.start();
    // One photo's failure costs that photo only: the others are still fetched and kept.
    const auto outcome = std::make_shared<DownloadOutcome>();
    QList<MissingPhoto>& missing = outcome->missing;
    QSet<QString>& failed = outcome->failed;
    qsizetype unpublished = 0; // the first photo not yet published
    for (qsizetype start = 0; start < photos.size() && !m_stopped; start += downloadBatchSize) {
        std::vector<std::function<QCoro::Task<void>()>> downloads;
        for (const auto& photo : photos.mid(start, downloadBatchSize)) {
            const QString local = media.getFileFromImage(photo.name);
            if (local.isEmpty()) {
                missing << MissingPhoto{photo.name, MissingPhoto::Cause::unusableName, {}};
                failed.insert(photo.name);
            } else if (!QFileInfo::exists(local)) {
                downloads.push_back([this, photo, local, batch, outcome] {
                    return downloadKeepingFailure(photo, local, batch, outcome);
                });
            }
        }
        co_await together(std::move(downloads));
        if (m_stopped)
            break;
        if (outcome->interruption)
            std::rethrow_exception(outcome->interruption); // the rest stays owed
        const qsizetype end = std::min(photos.size(), start + downloadBatchSize);
        if (end < photos.size() && sincePublished.elapsed() < publishInterval.count())
            continue;
        // The photos' bytes and names reach the disk before they count as here.
        std::exception_ptr published;
        try {
            co_await publishImages(batch);
        } catch (...) {
            published = std::current_exception();
        }
        sincePublished.restart();
        for (; unpublished < end; ++unpublished) {
            const CloudFileWrapper& photo = photos[unpublished];
            const QString local = media.getFileFromImage(photo.name);
            if (failed.contains(photo.name)) {
                states.remove(photo.name);
            } else if (published && !QFileInfo::exists(local)) {
                missing << missingFor(photo.name, local, published);
                states.remove(photo.name);
            } else {
                co_await media.onMediaFileReceived(local);
                states.insert(photo.name, ImageDownloadingState::finished);
            }
            if (states != m_states->value())
                m_states->setValue(states);
        }
    }
    const bool settled = std::all_of(missing.cbegin(), missing.cend(), [](const MissingPhoto& photo) {
        return photo.cause == MissingPhoto::Cause::unusableName;
    });
    if (!m_stopped && !missing.isEmpty())
        m_states->reportMissing(std::move(missing));
    co_return settled;
}

} // namespace backup

#include "moc_cloud_storage.cpp"
