/*
 * Sorts a settings row into a display kind and a tap kind by testing which protocols its model
 * implements, and carries out a tap. selectRow looks the model up in the configuration, lets a
 * single-selection section take over the whole tap, and otherwise switches on tapKind. What the
 * tap changes on screen goes through SettingsScreenActions, so this code keeps no state and
 * touches no widget itself.
 */
#include "settings_screen_logic.h"

namespace settingskit {

namespace {
// The cast goes by the runtime type and so also matches an inherited protocol; for a model that
// fits several, the order of the tests below decides.
template <typename P> bool is(const SettingsCellProtocol* model) {
    return dynamic_cast<const P*>(model) != nullptr;
}
} // namespace

SettingsRowKind rowKindForDisplay(const SettingsCellProtocol* model) {
    if (!model)
        return SettingsRowKind::empty;
    if (is<SettingsCellPlainProtocol>(model))
        return SettingsRowKind::plain;
    if (is<SettingsCellRollUpProtocol>(model))
        return SettingsRowKind::rollUp;
    if (is<SettingsCellDetailProtocol>(model))
        return SettingsRowKind::detail;
    if (is<SettingsCellSwitchProtocol>(model))
        return SettingsRowKind::switchRow;
    if (is<SettingsCellDisclosureProtocol>(model))
        return SettingsRowKind::disclosure;
    if (is<SettingsCellCheckmarkProtocol>(model))
        return SettingsRowKind::checkmark;
    if (is<SettingsCellDisclosureDetailProtocol>(model))
        return SettingsRowKind::disclosureDetail;
    if (is<CustomCellProtocol>(model))
        return SettingsRowKind::custom;
    if (is<SettingsCellVolumeProtocol>(model))
        return SettingsRowKind::volume;
    return SettingsRowKind::empty;
}

// Detail, switch and volume protocols are not tested here, so a model that fits nothing else gives
// none and a tap on its row does nothing.
SettingsTapKind tapKind(const SettingsCellProtocol* model) {
    if (!model)
        return SettingsTapKind::none;
    if (is<SettingsCellPlainProtocol>(model))
        return SettingsTapKind::plain;
    if (is<SettingsCellDisclosureProtocol>(model))
        return SettingsTapKind::disclosure;
    if (is<SettingsCellCheckmarkProtocol>(model))
        return SettingsTapKind::checkmark;
    if (is<SettingsCellDisclosureDetailProtocol>(model))
        return SettingsTapKind::disclosureDetail;
    if (is<SettingsCellRollUpProtocol>(model))
        return SettingsTapKind::rollUp;
    if (is<CustomCellProtocol>(model))
        return SettingsTapKind::custom;
    return SettingsTapKind::none;
}

namespace {
void openTarget(const std::shared_ptr<QObject>& target, bool isModal, const IndexPath& path,
                SettingsScreenActions& screen) {
    // The highlight is cleared before the target is checked, so a row whose target is missing or
    // is a navigation controller is still deselected, although nothing opens.
    screen.deselectRow(path);
    if (!target || screen.isNavigationController(target.get()))
        return;
    if (isModal)
        screen.presentFromNavigation(target);
    else
        screen.pushOnNavigation(target);
}
} // namespace

void selectRow(const SettingsViewControllerConfiguration* configuration, const IndexPath& path,
               SettingsScreenActions& screen) {
    if (!configuration)
        return;
    const auto section = configuration->getSectionModel(path.section);
    if (auto* selectable = dynamic_cast<SingleSelectableSectionProtocol*>(section.get())) {
        // Fetched before didSelectRow and the reload, so the title reported below belongs to the
        // model that was at this path when the tap came; without a model the delegate gets
        // nullopt.
        const auto model = configuration->getCellModel(path);
        selectable->didSelectRow(path);
        screen.reloadSection(path.section);
        if (auto delegate = screen.screenDelegate())
            delegate->updateDetailTitle(model ? std::optional<QString>(model->title()) : std::nullopt);
        return;
    }
    const auto model = configuration->getCellModel(path);
    // Each case repeats a cast that tapKind has just passed on this same model, so the pointers
    // are not null; a case must keep to the protocol its kind was tested for.
    switch (tapKind(model.get())) {
    case SettingsTapKind::none:
        return;
    case SettingsTapKind::plain: {
        auto* plain = dynamic_cast<SettingsCellPlainProtocol*>(model.get());
        if (const auto action = plain->action())
            action(screen.screenObject());
        screen.deselectRow(path);
        return;
    }
    case SettingsTapKind::disclosure: {
        auto* disclosure = dynamic_cast<SettingsCellDisclosureProtocol*>(model.get());
        openTarget(disclosure->viewController(), disclosure->isModal(), path, screen);
        return;
    }
    case SettingsTapKind::checkmark: {
        auto* checkmark = dynamic_cast<SettingsCellCheckmarkProtocol*>(model.get());
        checkmark->setCheckmarkIsOn(!checkmark->isOn());
        screen.reloadRow(path);
        screen.deselectRow(path);
        return;
    }
    case SettingsTapKind::disclosureDetail: {
        auto* disclosure = dynamic_cast<SettingsCellDisclosureDetailProtocol*>(model.get());
        openTarget(disclosure->viewController(), disclosure->isModal(), path, screen);
        return;
    }
    case SettingsTapKind::rollUp: {
        auto* rollUp = dynamic_cast<SettingsCellRollUpProtocol*>(model.get());
        // A tap on the row toggles the plain style alone. Deselecting comes first, while the path
        // still names the tapped row, whatever rows the toggle may then add or remove.
        if (rollUp->style() == RollUpCellStyle::plain) {
            screen.deselectRow(path);
            rollUp->setSwitchIsOn(!rollUp->isOn());
        }
        return;
    }
    case SettingsTapKind::custom:
        screen.customCellModelSelected(std::dynamic_pointer_cast<CustomCellProtocol>(model), path);
        return;
    }
}

} // namespace settingskit
