/*
 * Keeps the list of shown dialogs in the order they were appended and wraps each change in the
 * matching begin and end calls, so that attached views stay in step. Views address a dialog by its
 * row, while the caller that removes one names it by route id.
 */
#include "dialog_layer_model.h"

#include <algorithm>

namespace diary {

int DialogLayerModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_dialogs.size());
}

QVariant DialogLayerModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Dialog& d = m_dialogs[static_cast<std::size_t>(index.row())];
    switch (role) {
    case RouteIdRole:
        return d.routeId;
    case UrlRole:
        return d.url;
    case InitialPropertiesRole:
        return d.initialProperties;
    case BarrierDismissibleRole:
        return d.barrierDismissible;
    default:
        return {};
    }
}

QHash<int, QByteArray> DialogLayerModel::roleNames() const
{
    return {{RouteIdRole, "routeId"},
            {UrlRole, "url"},
            {InitialPropertiesRole, "initialProperties"},
            {BarrierDismissibleRole, "barrierDismissible"}};
}

void DialogLayerModel::append(Dialog dialog)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_dialogs.push_back(std::move(dialog));
    endInsertRows();
}

bool DialogLayerModel::remove(int routeId)
{
    const auto it = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                                 [routeId](const Dialog& d) { return d.routeId == routeId; });
    if (it == m_dialogs.end())
        return false;
    // The row is worked out before the erase, which invalidates the iterator.
    const int row = static_cast<int>(it - m_dialogs.begin());
    beginRemoveRows({}, row, row);
    m_dialogs.erase(it);
    endRemoveRows();
    return true;
}

void DialogLayerModel::clear()
{
    // An empty list skips the reset, so views do not rebuild for nothing.
    if (m_dialogs.empty())
        return;
    beginResetModel();
    m_dialogs.clear();
    endResetModel();
}

} // namespace diary

#include "moc_dialog_layer_model.cpp"
