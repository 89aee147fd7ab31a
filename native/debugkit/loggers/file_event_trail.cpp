/*
 * Copies errors, exceptions and events into a FileLoggerFileSystem as list items, each kind under
 * its own category. The store is picked once, at construction, and the hooks test the pointer
 * first, so a null store turns the trail into a no-op. Errors and exceptions are stamped with the
 * time here, while events are converted by EventListItem::fromEvent().
 */
#include "loggers/file_event_trail.h"

#include "device/run_config.h"
#include "events/file_logger_file_system.h"
#include "usage_logger_event.h"

#include <stdexcept>

namespace debugkit {
namespace {
// Read once per trail: a run configuration set after construction changes nothing for it. The
// result is the shared instance, which the trail does not own.
FileLoggerFileSystem* storeForThisBuild() {
    if (corekit::UIApplication::runConfig() == corekit::RunConfig::production)
        return nullptr;
    return &FileLoggerFileSystem::instance();
}

// The error's own message, as a user would read it.
QString localizedDescription(const std::exception_ptr& error) {
    // rethrow_exception() must not be given a null pointer, so a missing error yields an empty
    // text.
    if (!error)
        return {};
    try {
        // Rethrowing gives access to the object behind the pointer; one not derived from
        // std::exception, such as a thrown int, falls to the second handler.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return eventtrail::describeError(error);
    }
}
} // namespace

FileEventTrail::FileEventTrail()
    : FileEventTrail(std::make_shared<eventtrail::UsageLoggerEventFilterAll>()) {}

FileEventTrail::FileEventTrail(std::shared_ptr<eventtrail::UsageLoggerEventFilter> filter)
    : FileEventTrail(std::move(filter), storeForThisBuild()) {}

FileEventTrail::FileEventTrail(std::shared_ptr<eventtrail::UsageLoggerEventFilter> filter,
                               FileLoggerFileSystem* store)
    : BaseUsageEventTrail(std::move(filter))
    , m_fileLoggerSystem(store) {}

void FileEventTrail::logErrorInternal(const std::exception_ptr& error) {
    if (m_fileLoggerSystem)
        m_fileLoggerSystem->addToCurrent({QStringLiteral("Error"), localizedDescription(error),
                                          EventListItem::nowLoggerDateString(),
                                          EventListItem::Category::error});
}

void FileEventTrail::logExceptionInternal(const eventtrail::UsageException& exception) {
    if (m_fileLoggerSystem)
        m_fileLoggerSystem->addToCurrent({QStringLiteral("Exception"), exception.description(),
                                          EventListItem::nowLoggerDateString(),
                                          EventListItem::Category::exception});
}

void FileEventTrail::logEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    if (m_fileLoggerSystem)
        m_fileLoggerSystem->addToCurrent(EventListItem::fromEvent(*event, EventListItem::Category::event));
}

void FileEventTrail::startTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    if (m_fileLoggerSystem)
        m_fileLoggerSystem->addToCurrent(
            EventListItem::fromEvent(*event, EventListItem::Category::startTimered));
}

void FileEventTrail::endTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    if (m_fileLoggerSystem)
        m_fileLoggerSystem->addToCurrent(
            EventListItem::fromEvent(*event, EventListItem::Category::endTimered));
}

} // namespace debugkit
