#pragma once
#include "settings_table_cell.h"
#include "settings_view_controller_configuration.h"

#include <QTreeView>
#include <functional>
#include <map>

namespace settingskit {

class SettingsTableItemModel;

// What a table asks of the screen that feeds it.
class SETTINGSKITVIEWS_EXPORT SettingsTableDataSource {
public:
    virtual ~SettingsTableDataSource() = default;
    virtual int numberOfSections() const = 0;
    virtual int numberOfRows(int section) const = 0;
    virtual SettingsTableCell* cellForRow(const IndexPath& path) = 0;
    virtual std::optional<QString> headerTitle(int section) const = 0;
    virtual std::optional<QString> footerTitle(int section) const = 0;
    virtual void didSelectRow(const IndexPath& path) = 0;
};

// A table of sections: a header, the rows (each a cell widget) and a footer per section, drawn
// plain, grouped or inset grouped. It keeps its own count of rows, as the screen last told it, so
// that rows appear and go away exactly where a roll-up row says.
class SETTINGSKITVIEWS_EXPORT SettingsTableView : public QTreeView, public SettingsTable {
    Q_OBJECT
public:
    explicit SettingsTableView(TableViewStyle style, QWidget* parent = nullptr);
    ~SettingsTableView() override;

    TableViewStyle style() const { return m_style; }
    void setDataSource(SettingsTableDataSource* dataSource) { m_dataSource = dataSource; }

    using CellFactory = std::function<SettingsTableCell*(const QString& identifier)>;
    void registerCell(const QString& identifier, CellFactory factory);
    // A new cell of the class registered under the identifier; none for an unknown identifier.
    SettingsTableCell* dequeueReusableCell(const QString& identifier) const;

    int sectionCount() const;
    int rowCount(int section) const;
    void reloadData();
    void reloadSections(const QList<int>& sections);
    void reloadRows(const QList<IndexPath>& paths);
    void deselectRow(const IndexPath& path);
    SettingsTableCell* cellForRow(const IndexPath& path) const;
    std::optional<IndexPath> indexPathForCell(const SettingsTableCell* cell) const;
    QModelIndex modelIndex(const IndexPath& path) const;
    QModelIndex headerIndex(int section) const;
    QModelIndex footerIndex(int section) const;

    void beginUpdates() override;
    void insertRows(const QList<IndexPath>& paths) override;
    void deleteRows(const QList<IndexPath>& paths) override;
    void endUpdates() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void placeCell(const IndexPath& path);
    void onCellTapped(SettingsTableCell* cell);
    void applyPalette();
    bool matchesDataSource() const;

    TableViewStyle m_style;
    SettingsTableDataSource* m_dataSource = nullptr;
    SettingsTableItemModel* m_model;
    std::map<QString, CellFactory> m_factories;
    int m_updateDepth = 0;
};

} // namespace settingskit
