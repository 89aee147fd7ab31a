#pragma once
#include "photo_sources.h"

#include <QAbstractListModel>
#include <QStringList>

namespace diary {

// A list of photo paths as the photo views show them: path, what to show ("file", "progress",
// "error") with its URL, and the shared-element tag (path followed by the index).
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, KindRole, UrlRole, HeroTagRole, FirstExtraRole };
    Q_ENUM(Role)

    explicit PhotoListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList& paths() const { return m_paths; }

protected:
    virtual QVariant extraData(int row, int role) const;
    virtual QHash<int, QByteArray> extraRoleNames() const { return {}; }

    QStringList m_paths;

private:
    FullPhotoSources m_sources;
};

} // namespace diary
