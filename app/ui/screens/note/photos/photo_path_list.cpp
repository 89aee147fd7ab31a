/*
 * Creates the shared photo list, publishes changes to it, and turns an object from QML back into a
 * shared owner.
 */
#include "photo_path_list.h"

#include <QJSEngine>

namespace diary {

std::shared_ptr<PhotoPathList> PhotoPathList::create(QStringList paths)
{
    std::shared_ptr<PhotoPathList> list(new PhotoPathList);
    list->m_paths = std::move(paths);
    // The shared pointer owns it; QML must never delete it.
    QJSEngine::setObjectOwnership(list.get(), QJSEngine::CppOwnership);
    return list;
}

void PhotoPathList::setPaths(QStringList paths)
{
    if (paths == m_paths)
        return;
    m_paths = std::move(paths);
    Q_EMIT pathsChanged();
}

std::shared_ptr<PhotoPathList> PhotoPathList::sharedFrom(QObject* object)
{
    auto* list = qobject_cast<PhotoPathList*>(object);
    if (!list)
        return nullptr;
    // Joins the existing ownership count; a second shared_ptr built from the raw pointer would
    // delete the list twice.
    return list->weak_from_this().lock();
}

} // namespace diary
