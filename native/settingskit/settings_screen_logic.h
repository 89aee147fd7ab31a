#pragma once
#include "settings_view_controller_configuration.h"

namespace settingskit {

// How a row is drawn. A roll-up model is also a switch model, so roll-up is tested first.
enum class SettingsRowKind { empty, plain, rollUp, detail, switchRow, disclosure, checkmark, disclosureDetail, custom, volume };
SETTINGSKIT_EXPORT SettingsRowKind rowKindForDisplay(const SettingsCellProtocol* model);

// How a tap on a row is handled, tested in its own order.
enum class SettingsTapKind { none, plain, disclosure, checkmark, disclosureDetail, rollUp, custom };
SETTINGSKIT_EXPORT SettingsTapKind tapKind(const SettingsCellProtocol* model);

// What a screen does for a tap; the table screen implements it.
class SETTINGSKIT_EXPORT SettingsScreenActions {
public:
    virtual ~SettingsScreenActions() = default;
    // Handed to a plain row's action.
    virtual QObject* screenObject() = 0;
    virtual std::shared_ptr<SettingsCellDisclosureDetailProtocol> screenDelegate() const = 0;
    virtual void reloadSection(int section) = 0;
    virtual void reloadRow(const IndexPath& path) = 0;
    virtual void deselectRow(const IndexPath& path) = 0;
    virtual bool isNavigationController(const QObject* viewController) const = 0;
    // From the navigation stack that shows this screen; nothing without one.
    virtual void presentFromNavigation(const std::shared_ptr<QObject>& viewController) = 0;
    virtual void pushOnNavigation(const std::shared_ptr<QObject>& viewController) = 0;
    virtual void customCellModelSelected(const std::shared_ptr<CustomCellProtocol>& model, const IndexPath& path) = 0;
};

// The tap on the row at `path`: a selectable section chooses the row and reports its title to the
// screen's delegate; other rows run their action, open their target, toggle or roll up.
SETTINGSKIT_EXPORT void selectRow(const SettingsViewControllerConfiguration* configuration, const IndexPath& path,
                                  SettingsScreenActions& screen);

} // namespace settingskit
