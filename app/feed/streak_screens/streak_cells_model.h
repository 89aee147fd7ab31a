#pragma once
#include <QAbstractListModel>

namespace diary {

// The seven day cells of the streak chart: day 1 to 7, each done once the streak reached it,
// the last one the gift.
class StreakCellsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        DayRole = Qt::UserRole + 1,
        // The word under the number: "day", "days" …
        DayTextRole,
        DoneRole,
        LastRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int actionsCount() const { return m_actionsCount; }
    void setActionsCount(int count);

private:
    int m_actionsCount = 0;
};

} // namespace diary
