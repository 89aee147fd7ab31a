/*
 * Holds what a settings screen shows: its sections, title, table style, colours and two navigation
 * buttons. The setters return the configuration itself, so calls can be chained, while the lookups
 * turn a section number or index path into a model, or null if there is none. Colours are stored
 * and also pushed into the sections already present. A button press travels from BarButtonItem
 * through a member function here to the stored handler, which receives the screen.
 */
#include "settings_view_controller_configuration.h"

#include "Extensions/array_extensions.h"

namespace settingskit {

// The target is held weakly because the configuration owns its buttons; a strong pointer back
// would keep both alive for good.
BarButtonItem::BarButtonItem(std::optional<QString> title, BarButtonItemStyle style,
                             std::weak_ptr<SettingsViewControllerConfiguration> target, Trigger action)
    : m_title(std::move(title)), m_style(style), m_target(std::move(target)), m_action(action) {}

// Calls the stored member function on the configuration, and does nothing once that is gone. The
// local shared pointer keeps the target alive until the action returns.
void BarButtonItem::trigger() const {
    if (auto target = m_target.lock())
        (target.get()->*m_action)();
}

int SettingsViewControllerConfiguration::numberOfSections() const {
    return static_cast<int>(m_dataSource.size());
}

// An unknown section counts as having no rows.
int SettingsViewControllerConfiguration::numberOfRows(int section) const {
    const auto model = getSectionModel(section);
    return model ? static_cast<int>(model->cells().size()) : 0;
}

std::optional<QString> SettingsViewControllerConfiguration::headerTitle(int section) const {
    const auto model = getSectionModel(section);
    return model ? model->headerTitle() : std::nullopt;
}

std::optional<QString> SettingsViewControllerConfiguration::footerTitle(int section) const {
    const auto model = getSectionModel(section);
    return model ? model->footerTitle() : std::nullopt;
}

// Resolves the section first and then the row in it, so a path that fails at either step gives
// null, which callers have to expect.
CellModelPtr SettingsViewControllerConfiguration::getCellModel(const IndexPath& path) const {
    const auto section = getSectionModel(path.section);
    if (!section)
        return nullptr;
    return elementAt(section->cells(), path.row).value_or(nullptr);
}

SectionPtr SettingsViewControllerConfiguration::getSectionModel(int section) const {
    return elementAt(m_dataSource, section).value_or(nullptr);
}

// Finds the checked row of the first single-selection section.
std::shared_ptr<SettingsCellCheckmarkProtocol> SettingsViewControllerConfiguration::getFirstSelectedObject() const {
    for (const auto& section : m_dataSource) {
        if (!dynamic_cast<SingleSelectableSectionProtocol*>(section.get()))
            continue;
        for (const auto& model : section->cells()) {
            auto checkmark = std::dynamic_pointer_cast<SettingsCellCheckmarkProtocol>(model);
            if (checkmark && checkmark->isOn())
                return checkmark;
        }
        // The search ends with the first such section, even when nothing in it is checked. With
        // two of them and a checked row in the second alone, the result is null.
        return nullptr;
    }
    return nullptr;
}

SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::title(const QString& title) {
    m_viewControllerTitle = title;
    return *this;
}

SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::addSections(
    const std::vector<SectionPtr>& sections) {
    for (const auto& section : sections) {
        // Null entries are dropped, which shifts the numbers of those after them: adding A, null,
        // B to an empty configuration makes B section 1, not 2.
        if (!section)
            continue;
        // New sections take over the current switch and checkmark colours, so these two may be set
        // before or after the sections are added.
        if (auto* switchable = dynamic_cast<SwitchableSettingsSectionProtocol*>(section.get()))
            switchable->setSwitchesOnTintColor(m_switchesOnTintColor);
        if (auto* checkmarkable = dynamic_cast<CheckmarkableSettingsSectionProtocol*>(section.get()))
            checkmarkable->setCheckmarkTintColor(m_checkmarkTintColor);
        m_dataSource.push_back(section);
    }
    return *this;
}

// Takes effect if set before the screen creates its table, since the style is read at that moment.
SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::tableStyle(TableViewStyle style) {
    m_tableViewStyle = style;
    return *this;
}

SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::switchesCellOnTintColor(const QColor& color) {
    m_switchesOnTintColor = color;
    for (const auto& section : m_dataSource)
        if (auto* switchable = dynamic_cast<SwitchableSettingsSectionProtocol*>(section.get()))
            switchable->setSwitchesOnTintColor(color);
    return *this;
}

SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::checkmarkCellTintColor(const QColor& color) {
    m_checkmarkTintColor = color;
    for (const auto& section : m_dataSource)
        if (auto* checkmarkable = dynamic_cast<CheckmarkableSettingsSectionProtocol*>(section.get()))
            checkmarkable->setCheckmarkTintColor(color);
    return *this;
}

// Replaces the switch and checkmark colours set earlier, and a later call for one of them wins in
// turn: accent red, then switches green, leaves the checkmarks red.
SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::setElementsAccentColor(const QColor& color) {
    m_accentTintColor = color;
    m_switchesOnTintColor = color;
    m_checkmarkTintColor = color;
    for (const auto& section : m_dataSource) {
        // Separate tests rather than a chain of else, because one section may implement several of
        // these protocols and needs the colour through each.
        if (auto* checkmarkable = dynamic_cast<CheckmarkableSettingsSectionProtocol*>(section.get()))
            checkmarkable->setCheckmarkTintColor(color);
        if (auto* switchable = dynamic_cast<SwitchableSettingsSectionProtocol*>(section.get()))
            switchable->setSwitchesOnTintColor(color);
        if (auto* volume = dynamic_cast<VolumeSettingsSectionProtocol*>(section.get()))
            volume->setMinimumTrackTintColor(color);
        if (auto* rollUp = dynamic_cast<RollUpSettingsSectionProtocol*>(section.get()))
            rollUp->setSwitchesOnTintColor(color);
    }
    return *this;
}

// The handler is stored here and the button merely points to the member function that runs it, so
// a second call also changes what an earlier button does. weak_from_this() needs a configuration
// owned by a shared_ptr; otherwise the button has no target and pressing it does nothing. The
// screen copies the button in configure(), so set it before that.
SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::leftNavigationButton(
    std::optional<QString> title, BarButtonItemStyle style, NavigationButtonHandler completion) {
    m_leftNavigationButtonActionHandler = std::move(completion);
    m_leftNavigationButton = std::make_shared<BarButtonItem>(
        std::move(title), style, weak_from_this(), &SettingsViewControllerConfiguration::leftNavigationButtonActionHandler);
    return *this;
}

// Works like the left button, with its own handler, so the two can be set independently.
SettingsViewControllerConfiguration& SettingsViewControllerConfiguration::rightNavigationButton(
    std::optional<QString> title, BarButtonItemStyle style, NavigationButtonHandler completion) {
    m_rightNavigationButtonActionHandler = std::move(completion);
    m_rightNavigationButton = std::make_shared<BarButtonItem>(
        std::move(title), style, weak_from_this(), &SettingsViewControllerConfiguration::rightNavigationButtonActionHandler);
    return *this;
}

// An empty handler is allowed and makes the button a no-op; calling an empty std::function would
// throw.
void SettingsViewControllerConfiguration::leftNavigationButtonActionHandler() {
    if (m_leftNavigationButtonActionHandler)
        m_leftNavigationButtonActionHandler(m_viewController.data());
}

void SettingsViewControllerConfiguration::rightNavigationButtonActionHandler() {
    if (m_rightNavigationButtonActionHandler)
        m_rightNavigationButtonActionHandler(m_viewController.data());
}

} // namespace settingskit
