#pragma once
#include "settings_screen_logic.h"
#include "settings_table_view.h"

#include <QWidget>

namespace settingskit {

class SettingsNavigationController;

// The table screen of a configuration: draws its sections and reacts to taps. The table is made
// when the screen is first shown (or loadViewIfNeeded() runs), in the configuration's style.
class SETTINGSKITVIEWS_EXPORT SettingsViewController : public QWidget,
                                                       public SettingsTableDataSource,
                                                       public SettingsScreenActions,
                                                       public DisclosureDetailCellDelegate,
                                                       public DisclosureDetailCellUpdatable {
    Q_OBJECT
public:
    explicit SettingsViewController(QWidget* parent = nullptr);
    ~SettingsViewController() override;

    // Writing the field directly changes nothing else (no title, no buttons).
    std::shared_ptr<SettingsViewControllerConfiguration> configuration() const override { return m_configuration; }
    void setConfiguration(std::shared_ptr<SettingsViewControllerConfiguration> configuration) override {
        m_configuration = std::move(configuration);
    }
    std::shared_ptr<SettingsCellDisclosureDetailProtocol> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SettingsCellDisclosureDetailProtocol> delegate) override { m_delegate = std::move(delegate); }

    const QString plainCellIdentifier = QStringLiteral("SettingsCellIdentifier");
    const QString detailCellIdentifier = QStringLiteral("DetailSettingsCellIdentifier");
    const QString disclosureDetailCellIdentifier = QStringLiteral("DisclosureDetailCellIdentifier");
    const QString volumeCellIdentifier = QStringLiteral("VolumeCellIdentifier");

    SettingsTableView* tableView();
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_viewLoaded; }

    // Keeps the configuration, takes its title and buttons; the rows follow at the next reload.
    virtual SettingsViewController& configure(std::shared_ptr<SettingsViewControllerConfiguration> configuration);
    // Puts the table into the screen, and pins it to the screen's edges.
    virtual void setSubviews();
    virtual void activateConstraints();
    // The title shown in the navigation bar (none clears it).
    virtual SettingsViewController& setTitle(std::optional<QString> title);
    // A host-defined row; subclasses draw their own. The default is an empty plain row.
    virtual SettingsTableCell* configureCustomCell(const std::shared_ptr<CustomCellProtocol>& model,
                                                   SettingsTableView* tableView, const IndexPath& path);
    void customCellModelSelected(const std::shared_ptr<CustomCellProtocol>& model, const IndexPath& path) override;

    // Reloads the whole table.
    void updateTableView() override;

    std::optional<QString> navigationTitle() const { return m_title; }
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return m_leftBarButtonItem; }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return m_rightBarButtonItem; }
    // The navigation stack that shows this screen, if any.
    SettingsNavigationController* navigationController() const;

    // The table's questions.
    int numberOfSections() const override;
    int numberOfRows(int section) const override;
    SettingsTableCell* cellForRow(const IndexPath& path) override;
    std::optional<QString> headerTitle(int section) const override;
    std::optional<QString> footerTitle(int section) const override;
    void didSelectRow(const IndexPath& path) override;

Q_SIGNALS:
    void navigationItemChanged();

protected:
    void showEvent(QShowEvent* event) override;

    QObject* screenObject() override { return this; }
    std::shared_ptr<SettingsCellDisclosureDetailProtocol> screenDelegate() const override { return delegate(); }
    void reloadSection(int section) override;
    void reloadRow(const IndexPath& path) override;
    void deselectRow(const IndexPath& path) override;
    bool isNavigationController(const QObject* viewController) const override;
    void presentFromNavigation(const std::shared_ptr<QObject>& viewController) override;
    void pushOnNavigation(const std::shared_ptr<QObject>& viewController) override;

private:
    SettingsTableCell* plainCell();

    std::shared_ptr<SettingsViewControllerConfiguration> m_configuration;
    std::weak_ptr<SettingsCellDisclosureDetailProtocol> m_delegate;
    SettingsTableView* m_tableView = nullptr;
    bool m_viewLoaded = false;
    std::optional<QString> m_title;
    std::shared_ptr<BarButtonItem> m_leftBarButtonItem;
    std::shared_ptr<BarButtonItem> m_rightBarButtonItem;
};

} // namespace settingskit
