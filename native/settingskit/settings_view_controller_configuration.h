#pragma once
#include "SectionModels/SectionProtocols/settings_section_protocols.h"
#include "Extensions/system_colors.h"

#include <QPointer>

namespace settingskit {

enum class TableViewStyle { plain, grouped, insetGrouped };
enum class BarButtonItemStyle { plain, done };

// Receives the screen the configuration was last applied to, or none when that screen is gone.
using NavigationButtonHandler = std::function<void(QObject* viewController)>;

// A navigation-bar button: a title and style, and the configuration's handler operation it
// triggers (the configuration is held weakly, as a button's target).
class SETTINGSKIT_EXPORT BarButtonItem {
public:
    using Trigger = void (SettingsViewControllerConfiguration::*)();
    BarButtonItem(std::optional<QString> title, BarButtonItemStyle style,
                  std::weak_ptr<SettingsViewControllerConfiguration> target, Trigger action);
    const std::optional<QString>& title() const { return m_title; }
    BarButtonItemStyle style() const { return m_style; }
    void trigger() const;

private:
    std::optional<QString> m_title;
    BarButtonItemStyle m_style;
    std::weak_ptr<SettingsViewControllerConfiguration> m_target;
    Trigger m_action;
};

// The builder of a settings screen: title, table style, colours, navigation-bar buttons and the
// sections. Make it with std::make_shared; builder operations return it for chaining.
class SETTINGSKIT_EXPORT SettingsViewControllerConfiguration
    : public std::enable_shared_from_this<SettingsViewControllerConfiguration> {
public:
    virtual ~SettingsViewControllerConfiguration() = default;

    virtual TableViewStyle tableViewStyle() const { return m_tableViewStyle; }
    virtual QColor accentTintColor() const { return m_accentTintColor; }
    virtual QColor switchesOnTintColor() const { return m_switchesOnTintColor; }
    virtual QColor checkmarkTintColor() const { return m_checkmarkTintColor; }
    virtual std::optional<QString> viewControllerTitle() const { return m_viewControllerTitle; }
    virtual std::vector<SectionPtr> dataSource() const { return m_dataSource; }
    virtual std::shared_ptr<BarButtonItem> leftNavigationButton() const { return m_leftNavigationButton; }
    virtual std::shared_ptr<BarButtonItem> rightNavigationButton() const { return m_rightNavigationButton; }
    virtual QObject* viewController() const { return m_viewController.data(); }
    virtual void setViewController(QObject* viewController) { m_viewController = viewController; }

    virtual int numberOfSections() const;
    virtual int numberOfRows(int section) const;
    virtual std::optional<QString> headerTitle(int section) const;
    virtual std::optional<QString> footerTitle(int section) const;
    virtual CellModelPtr getCellModel(const IndexPath& path) const;
    virtual SectionPtr getSectionModel(int section) const;
    // The chosen row of the first selectable section; later selectable sections are not looked at.
    virtual std::shared_ptr<SettingsCellCheckmarkProtocol> getFirstSelectedObject() const;

    virtual SettingsViewControllerConfiguration& title(const QString& title);
    // Appends the sections, pushing the current switch and checkmark colours into them.
    virtual SettingsViewControllerConfiguration& addSections(const std::vector<SectionPtr>& sections);
    virtual SettingsViewControllerConfiguration& tableStyle(TableViewStyle style);
    virtual SettingsViewControllerConfiguration& switchesCellOnTintColor(const QColor& color);
    virtual SettingsViewControllerConfiguration& checkmarkCellTintColor(const QColor& color);
    // One colour for the bar, switches, checkmarks and sliders.
    virtual SettingsViewControllerConfiguration& setElementsAccentColor(const QColor& color);
    virtual SettingsViewControllerConfiguration& leftNavigationButton(std::optional<QString> title,
                                                                     BarButtonItemStyle style,
                                                                     NavigationButtonHandler completion);
    virtual SettingsViewControllerConfiguration& rightNavigationButton(std::optional<QString> title,
                                                                      BarButtonItemStyle style,
                                                                      NavigationButtonHandler completion);

    // The buttons' actions.
    void leftNavigationButtonActionHandler();
    void rightNavigationButtonActionHandler();

private:
    TableViewStyle m_tableViewStyle = TableViewStyle::plain;
    QColor m_accentTintColor = SystemColors::blue();
    QColor m_switchesOnTintColor = SystemColors::green();
    QColor m_checkmarkTintColor = SystemColors::blue();
    std::optional<QString> m_viewControllerTitle;
    std::vector<SectionPtr> m_dataSource;
    std::shared_ptr<BarButtonItem> m_leftNavigationButton;
    std::shared_ptr<BarButtonItem> m_rightNavigationButton;
    NavigationButtonHandler m_leftNavigationButtonActionHandler;
    NavigationButtonHandler m_rightNavigationButtonActionHandler;
    QPointer<QObject> m_viewController;
};

} // namespace settingskit
