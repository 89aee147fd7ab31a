/*
 * Serves photo paths to a view as roles, working out each photo's kind and URL through a cache
 * that a change of download state empties. Subclasses can fill the path list and add roles of
 * their own.
 */
#include "photo_list_model.h"

namespace diary {

PhotoListModel::PhotoListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // A photo that finishes downloading turns from the placeholder into the picture.
    PhotoSources::watch(this, [this] {
        // Cleared before the signal, since views read the roles again on dataChanged and would get
        // the old sources.
        m_sources.clear();
        if (!m_paths.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_paths.size()) - 1), {KindRole, UrlRole});
    });
}

int PhotoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const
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
        // The row keeps tags apart when a path occurs twice: "a.jpg" in rows 0 and 2 gives
        // "a.jpg0" and "a.jpg2".
        return path + QString::number(index.row());
    default:
        return extraData(index.row(), role);
    }
}

QVariant PhotoListModel::extraData(int, int) const
{
    return {};
}

QHash<int, QByteArray> PhotoListModel::roleNames() const
{
    QHash<int, QByteArray> names{{PathRole, "path"}, {KindRole, "kind"}, {UrlRole, "url"}, {HeroTagRole, "heroTag"}};
    // An extra role that reuses a number replaces the built-in name.
    names.insert(extraRoleNames());
    return names;
}

} // namespace diary

#include "moc_photo_list_model.cpp"
