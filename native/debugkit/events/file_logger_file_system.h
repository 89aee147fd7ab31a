#pragma once
#include "debugkit_export.h"
#include "events/event_list_item.h"

#include <QList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>

namespace debugkit {

// The event files of this run and the previous one, in the "FileLogger" folder of the data
// folder. Created once per process: at that moment the current file of the last run becomes the
// previous file. Items may be added from any thread; the files are written and read in order on
// one serial worker, each write atomic.
class DEBUGKIT_EXPORT FileLoggerFileSystem {
public:
    static inline const QString currentFileName = QStringLiteral("events_current.plist");
    static inline const QString previousFileName = QStringLiteral("events_previous.plist");

    static FileLoggerFileSystem& instance();
    // Tests: a store over `folder`, rotated now.
    explicit FileLoggerFileSystem(QString folder);
    ~FileLoggerFileSystem();

    void addToCurrent(const EventListItem& item);
    // The previous run's items, delivered on the main thread; empty when the file is missing,
    // unreadable or holds one malformed item.
    void readPrevious(std::function<void(QList<EventListItem>)> completion);
    // A copy of this run's items, in arrival order.
    QList<EventListItem> eventListItems() const;

    const QString& folder() const { return m_folder; }
    // Waits until every queued write and read has run (tests, and the end of the process).
    void waitForQueue();

private:
    QString filePath(const QString& name) const;

    QString m_folder;
    mutable std::mutex m_mutex;
    QList<EventListItem> m_items;
    QThreadPool m_executionQueue;
};

} // namespace debugkit
