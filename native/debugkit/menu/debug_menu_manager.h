#pragma once
#include "debugkit_export.h"

#include <QPointer>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace settingskit {
class SettingsSectionProtocol;
class SettingsViewControllerConfiguration;
} // namespace settingskit

namespace debugkit {

class EventListViewController;

// The hidden debug menu: "General" (production only), "Analytics", then the host's sections.
class DEBUGKIT_EXPORT DebugMenuManager {
public:
    // After the access-code alert where it applies, the menu as a modal screen over `from`.
    static void
    showDebugMenu(QWidget* from,
                  const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>>& customSections);
    // The menu shown by the last call, while it is open (tests and the host's harness).
    static QDialog* presentedMenu();
};

// The menu's own sections and screens.
class DEBUGKIT_EXPORT DebugMenuDataSource {
public:
    static std::shared_ptr<settingskit::SettingsSectionProtocol> createRootSettings();
    static std::shared_ptr<settingskit::SettingsSectionProtocol> createAnalyticsSettings();
    static std::shared_ptr<EventListViewController> createPreviousSessionEventsController();
    static std::shared_ptr<EventListViewController> createCurrentSessionEventsController();
    static std::shared_ptr<settingskit::SettingsViewControllerConfiguration> createConfiguration(
        const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>>& customSections);
};

} // namespace debugkit
