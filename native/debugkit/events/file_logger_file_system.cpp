#include "events/file_logger_file_system.h"

#include "foundation/property_list.h"
#include "paths/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

namespace debugkit {

FileLoggerFileSystem& FileLoggerFileSystem::instance() {
    static FileLoggerFileSystem store(
        QDir(platform::AppPaths::applicationSupport()).filePath(QStringLiteral("FileLogger")));
    return store;
}

FileLoggerFileSystem::FileLoggerFileSystem(QString folder)
    : m_folder(std::move(folder)) {
    m_executionQueue.setMaxThreadCount(1); // one serial queue: writes and reads keep their order
    m_executionQueue.setObjectName(QStringLiteral("com.velmora.logger.file"));
    // Every step ignores file errors: a missing file simply is not there to move.
    QFile::remove(filePath(previousFileName));
    QFile::rename(filePath(currentFileName), filePath(previousFileName));
    QFile::remove(filePath(currentFileName));
    QFile::remove(filePath(QStringLiteral("events_current.log")));
    QFile::remove(filePath(QStringLiteral("events_previous.log")));
}

FileLoggerFileSystem::~FileLoggerFileSystem() {
    waitForQueue();
}

QString FileLoggerFileSystem::filePath(const QString& name) const {
    platform::AppPaths::ensurePrivateDir(m_folder);
    return QDir(m_folder).filePath(name);
}

void FileLoggerFileSystem::addToCurrent(const EventListItem& item) {
    const QString path = filePath(currentFileName);
    std::lock_guard lock(m_mutex);
    m_items.append(item);
    QVariantList snapshot;
    snapshot.reserve(m_items.size());
    for (const auto& each : m_items)
        snapshot.append(each.toPropertyList());
    // Queued under the lock, so the files follow the lists' order. Each write carries the whole
    // list as it stood; a failed write is made good by the next.
    m_executionQueue.start([path, snapshot] { corekit::PropertyList::writeFile(path, snapshot); });
}

void FileLoggerFileSystem::readPrevious(std::function<void(QList<EventListItem>)> completion) {
    const QString path = filePath(previousFileName);
    m_executionQueue.start([path, completion = std::move(completion)] {
        QList<EventListItem> items;
        if (const auto root = corekit::PropertyList::readFile(path);
            root && root->typeId() == QMetaType::QVariantList) {
            for (const QVariant& value : root->toList()) {
                const auto item = EventListItem::fromPropertyList(value);
                if (!item) {
                    items.clear(); // one malformed item spoils the list, never a partial one
                    break;
                }
                items.append(*item);
            }
        }
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [completion, items] { completion(items); }, Qt::QueuedConnection);
    });
}

QList<EventListItem> FileLoggerFileSystem::eventListItems() const {
    std::lock_guard lock(m_mutex);
    return m_items;
}

void FileLoggerFileSystem::waitForQueue() {
    m_executionQueue.waitForDone();
}

} // namespace debugkit
