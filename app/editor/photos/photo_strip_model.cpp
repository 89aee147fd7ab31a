/*
 * Keeps the strip's rows in step with a photo list owned elsewhere: setPaths() chooses the list to
 * follow, and reload() copies its value into the rows at once and on every change. A tap opens the
 * viewer with the shared list itself, not the copy.
 */
#include "photo_strip_model.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "image_paths_observable.h"
#include "service/analytics_service.h"
#include "photo_lists/photo_sources.h"

#include <async/spawn.h>

namespace diary {

PhotoStripModel::PhotoStripModel(QObject* parent)
    : PhotoListModel(parent)
{
}

PhotoStripModel::~PhotoStripModel() = default;

QObject* PhotoStripModel::pathsObject() const
{
    return m_shared.data();
}

// An object of another type counts as no list and empties the strip.
void PhotoStripModel::setPaths(QObject* object)
{
    auto* paths = qobject_cast<ImagePathsObservable*>(object);
    if (paths == m_shared)
        return;
    if (m_shared)
        disconnect(m_shared.data(), nullptr, this, nullptr);
    m_shared = paths;
    if (m_shared)
        connect(m_shared.data(), &ImagePathsObservable::valueChanged, this, &PhotoStripModel::reload);
    reload();
    Q_EMIT pathsChanged();
}

void PhotoStripModel::reload()
{
    // Indexes, and so the hero tags, are renumbered: the thumbnails are made again.
    beginResetModel();
    m_paths = m_shared ? m_shared->value() : QStringList();
    endResetModel();
}

void PhotoStripModel::tapped(int index)
{
    // The rows are a copy and can outlast the shared list, whose pointer clears itself when the
    // list is destroyed, so both are checked.
    if (index < 0 || index >= m_paths.size() || !m_shared)
        return;
    platform::spawn(AnalyticsService::instance().trackEvent(NoteScreenEvents::photoShow()));
    ImagePreviewScreenArguments arguments;
    arguments.index = index;
    arguments.paths = m_shared.data();
    NavigationService::navigator().pushNamed(routes::imagePreview, QVariant::fromValue(arguments));
}

} // namespace diary

#include "moc_photo_strip_model.cpp"
#include "moc_image_paths_observable.cpp"
