#pragma once
#include <QAbstractListModel>
#include <QUrl>
#include <QVariantMap>
#include <vector>

namespace diary {

// The dialogs the navigator shows over its pages, bottom to top: what the view's dialog layer
// draws. The navigator alone changes it.
class DialogLayerModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        RouteIdRole = Qt::UserRole + 1,
        UrlRole,
        InitialPropertiesRole,
        BarrierDismissibleRole,
    };

    struct Dialog {
        int routeId = 0;
        QUrl url;
        QVariantMap initialProperties;
        bool barrierDismissible = true;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(Dialog dialog);
    // False when no dialog of that route is shown.
    bool remove(int routeId);
    void clear();

private:
    std::vector<Dialog> m_dialogs;
};

} // namespace diary
