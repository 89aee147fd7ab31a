/*
 * Serves the shared photo list to a view as rows. Setting a list connects its change signal to
 * reload, which copies the paths inside a model reset; rows are answered from that copy, not from
 * the shared list. A change in the photo sources keeps the rows and refreshes just their kind and
 * url. A tap opens the viewer with the shared list itself.
 */
#include "photo_strip_model.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "navigation/route_names.h"
#include "photo_path_list.h"
#include "service/analytics_service.h"
#include "ui/screens/day_preview/photo_sources.h"

#include <async/spawn.h>

namespace diary {

PhotoStripModel::PhotoStripModel(QObject* parent)
    : QAbstractListModel(parent)
{
    PhotoSources::watch(this, [this] {
        // Cleared before the signal, because views read the roles again while dataChanged is being
        // handled.
        m_sources.clear();
        if (!m_paths.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_paths.size()) - 1), {KindRole, UrlRole});
    });
}

PhotoStripModel::~PhotoStripModel() = default;

QObject* PhotoStripModel::pathsObject() const
{
    return m_shared.get();
}

void PhotoStripModel::setPaths(QObject* paths)
{
    setSharedPaths(PhotoPathList::sharedFrom(paths));
}

void PhotoStripModel::setSharedPaths(std::shared_ptr<PhotoPathList> paths)
{
    if (paths == m_shared)
        return;
    // Without this, a replaced list that someone else still holds would go on resetting this
    // model.
    if (m_shared)
        disconnect(m_shared.get(), nullptr, this, nullptr);
    m_shared = std::move(paths);
    if (m_shared)
        connect(m_shared.get(), &PhotoPathList::pathsChanged, this, &PhotoStripModel::reload);
    reload();
    Q_EMIT pathsChanged();
}

void PhotoStripModel::reload()
{
    // Indexes, and so the hero tags, are renumbered: the thumbnails are made again.
    beginResetModel();
    // Copied between the begin and end calls, so that rowCount changes only within a reset.
    m_paths = m_shared ? m_shared->paths() : QStringList();
    m_sources.clear();
    endResetModel();
}

int PhotoStripModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant PhotoStripModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& path = m_paths.at(index.row());
    switch (role) {
    case PathRole:
        return path;
    case KindRole:
        return m_sources.of(path).kind;
    case UrlRole:
        return m_sources.of(path).url;
    case HeroTagRole:
        // The row keeps tags distinct when a path repeats: "a.jpg" in rows 0 and 1 gives "a.jpg0"
        // and "a.jpg1".
        return path + QString::number(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> PhotoStripModel::roleNames() const
{
    return {{PathRole, "path"}, {KindRole, "kind"}, {UrlRole, "url"}, {HeroTagRole, "heroTag"}};
}

void PhotoStripModel::tapped(int index)
{
    if (index < 0 || index >= m_paths.size() || !m_shared)
        return;
    platform::spawn(AnalyticsService::instance().trackEvent(NoteScreenEvents::photoShow()));
    ImagePreviewScreenArguments arguments;
    arguments.index = index;
    arguments.paths = m_shared;
    NavigationService::navigator().pushNamed(routes::imagePreview, QVariant::fromValue(arguments));
}

} // namespace diary
