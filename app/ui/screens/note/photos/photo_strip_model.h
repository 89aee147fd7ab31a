#pragma once
#include "ui/screens/day_preview/photo_sources.h"

#include <QAbstractListModel>
#include <QHash>
#include <memory>

namespace diary {

class PhotoPathList;

// The note screen's photo strip: one thumbnail per path of the editor's shared photo list,
// following every change of that list and of the photos' download states.
class PhotoStripModel : public QAbstractListModel {
    Q_OBJECT
    // The editor's PhotoPathList.
    Q_PROPERTY(QObject* paths READ pathsObject WRITE setPaths NOTIFY pathsChanged)
public:
    enum Role { PathRole = Qt::UserRole + 1, KindRole, UrlRole, HeroTagRole };
    Q_ENUM(Role)

    explicit PhotoStripModel(QObject* parent = nullptr);
    ~PhotoStripModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject* pathsObject() const;
    void setPaths(QObject* paths);
    void setSharedPaths(std::shared_ptr<PhotoPathList> paths);

    // A tap on thumbnail `index`: the viewer opens on it, over the same shared list.
    Q_INVOKABLE void tapped(int index);

Q_SIGNALS:
    void pathsChanged();

private:
    void reload();

    std::shared_ptr<PhotoPathList> m_shared;
    QStringList m_paths;
    FullPhotoSources m_sources;
};

} // namespace diary
