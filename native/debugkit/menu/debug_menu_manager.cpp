/*
 * Builds the debug menu from section models and presents it as a window-modal dialog.
 * showDebugMenu() hands an opener to DebugMenuAccess, which may run it at once or later, and the
 * opener builds the whole configuration at that moment, so the switches show the settings as they
 * are on opening. One process-wide pointer tracks the dialog.
 */
#include "menu/debug_menu_manager.h"

#include "SectionModels/section_model.h"
#include "debug_menu_preferences.h"
#include "device/run_config.h"
#include "events/file_logger_file_system.h"
#include "menu/debug_menu_access.h"
#include "settings_navigation_controller.h"
#include "settings_view_controller_configuration.h"
#include "views/event_list_view_controller.h"
#include "views/window_fit.h"

#include <QDialog>
#include <QVBoxLayout>

namespace debugkit {
namespace {
// Null before the first opening and again once the dialog has deleted itself; opening another menu
// meanwhile makes the pointer follow the newer one.
QPointer<QDialog> g_menu;

void presentMenu(QWidget* from,
                 const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>>& customSections) {
    // The opener can run after the presenting widget is gone; the guarded pointer then arrives
    // here as null and no menu opens.
    if (!from)
        return;
    // Parented to the top-level window, so the menu blocks that window and is destroyed with it at
    // the latest.
    auto* dialog = new QDialog(from->window());
    dialog->setObjectName(QStringLiteral("debugMenu"));
    dialog->setWindowTitle(QStringLiteral("Debug mode"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    corekit::fitPresentedWindow(*dialog, from);
    auto* navigation = new settingskit::SettingsNavigationController(
        DebugMenuDataSource::createConfiguration(customSections), dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigation);
    g_menu = dialog;
    dialog->open();
    // A second fit, now with the dialog's own size, which the layout may have changed since the
    // first.
    corekit::fitPresentedWindow(*dialog, from, dialog->size());
}
} // namespace

void DebugMenuManager::showDebugMenu(
    QWidget* from, const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>>& customSections) {
    // The opener may run long after this call returns, once the code is entered, so it holds a
    // guarded pointer and its own copy of the sections.
    QPointer<QWidget> guardFrom(from);
    DebugMenuAccess::requestAccess(from,
                                   [guardFrom, customSections] { presentMenu(guardFrom, customSections); });
}

QDialog* DebugMenuManager::presentedMenu() {
    return g_menu;
}

std::shared_ptr<settingskit::SettingsViewControllerConfiguration> DebugMenuDataSource::createConfiguration(
    const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>>& customSections) {
    std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>> sections;
    // The password switch has an effect only in production, as requestAccess() asks nowhere else.
    if (corekit::UIApplication::runConfig() == corekit::RunConfig::production)
        sections.push_back(createRootSettings());
    sections.push_back(createAnalyticsSettings());
    sections.insert(sections.end(), customSections.begin(), customSections.end());
    auto configuration = std::make_shared<settingskit::SettingsViewControllerConfiguration>();
    configuration->title(QStringLiteral("Debug mode"))
        .rightNavigationButton(QStringLiteral("Готово"), settingskit::BarButtonItemStyle::done,
                               [](QObject* viewController) {
                                   // The action receives the screen as a plain QObject; window()
                                   // climbs from it to the dialog, and closing that also deletes
                                   // it.
                                   if (auto* screen = qobject_cast<QWidget*>(viewController))
                                       screen->window()->close();
                               })
        .tableStyle(settingskit::TableViewStyle::insetGrouped)
        .addSections(sections);
    return configuration;
}

std::shared_ptr<settingskit::SettingsSectionProtocol> DebugMenuDataSource::createRootSettings() {
    auto section = std::make_shared<settingskit::SectionModel>();
    section->header(QStringLiteral("General"))
        .addSwitchCell(QStringLiteral("Should ask password next time"), DebugMenuAccess::askForCode(),
                       [](bool isOn) { DebugMenuAccess::setAskForCode(isOn); });
    return section;
}

std::shared_ptr<settingskit::SettingsSectionProtocol> DebugMenuDataSource::createAnalyticsSettings() {
    auto section = std::make_shared<settingskit::SectionModel>();
    // Both event screens are created together with the section, so reading the previous session
    // starts each time the menu is built, not when its row is tapped.
    section->header(QStringLiteral("Analytics"))
        .addSwitchCell(QStringLiteral("Analytics events in toast"),
                       DebugMenuPreferences::showAnalyticsEventsToast(),
                       [](bool isOn) { DebugMenuPreferences::setShowAnalyticsEventsToast(isOn); })
        .addDisclosureDetailCell(QStringLiteral("Previous session events"),
                                 createPreviousSessionEventsController(), false)
        .addDisclosureDetailCell(QStringLiteral("Current session events"),
                                 createCurrentSessionEventsController(), false);
    return section;
}

std::shared_ptr<EventListViewController> DebugMenuDataSource::createPreviousSessionEventsController() {
    std::shared_ptr<EventListViewController> screen = EventListViewController::fromStoryboard();
    if (!screen)
        return nullptr;
    screen->setWindowTitle(QStringLiteral("Previous"));
    // The items arrive through a callback, possibly after the menu has closed. The weak pointer
    // keeps the callback from prolonging the screen's life, and a late result is dropped.
    const std::weak_ptr<EventListViewController> weak = screen;
    FileLoggerFileSystem::instance().readPrevious([weak](QList<EventListItem> items) {
        if (auto shown = weak.lock())
            shown->setEventItems(items);
    });
    return screen;
}

std::shared_ptr<EventListViewController> DebugMenuDataSource::createCurrentSessionEventsController() {
    std::shared_ptr<EventListViewController> screen = EventListViewController::fromStoryboard();
    if (!screen)
        return nullptr;
    screen->setWindowTitle(QStringLiteral("Current"));
    // Taken once, while the menu is being built; nothing here refreshes the screen for events
    // logged afterwards.
    screen->setEventItems(FileLoggerFileSystem::instance().eventListItems());
    return screen;
}

} // namespace debugkit
