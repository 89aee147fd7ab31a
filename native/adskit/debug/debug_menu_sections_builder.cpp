/*
 * Assembles the settings sections and picker screens for ads, and connects their rows to
 * AdsDebugMenuActions and the stored debug settings. Each section is a fresh model whose initial
 * switch positions and picker selection are read from the settings while it is built. Row handlers
 * run later, so they hold what they need: the ads section uses weak pointers, the other two share
 * ownership of the manager. A cancelled test-id change is undone in the model first and then
 * redrawn on the screens that show it.
 */
#include "debug/debug_menu_sections_builder.h"

#include "SectionModels/section_model.h"
#include "debug/ads_debug_menu_actions.h"
#include "debug/ads_frequency.h"
#include "manager/ads_manager.h"
#include "settings/ads_mediator_debug_menu_settings.h"
#include "settings_view_controller.h"
#include "settings_view_controller_configuration.h"

#include <QApplication>

namespace adskit {
namespace {
// The section does not know which screens display it, so every widget of the application is
// searched. A screen matches when its data source holds this very section object, not merely one
// with equal contents; screens not yet configured are skipped.
void reloadScreensShowing(const settingskit::SectionPtr& section) {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* screen = qobject_cast<settingskit::SettingsViewController*>(widget);
        if (!screen || !screen->configuration())
            continue;
        const auto sections = screen->configuration()->dataSource();
        if (std::find(sections.begin(), sections.end(), section) != sections.end())
            screen->updateTableView();
    }
}
} // namespace

std::shared_ptr<DebugMenuSectionsBuilder> DebugMenuSectionsBuilder::create() {
    return std::shared_ptr<DebugMenuSectionsBuilder>(new DebugMenuSectionsBuilder());
}

std::shared_ptr<settingskit::SectionModel> DebugMenuSectionsBuilder::buildAdsSection() {
    auto section = std::make_shared<settingskit::SectionModel>();
    // Weak pointers keep the handlers from owning the section that stores them, which would be a
    // cycle that never frees. weak_from_this() needs a builder held by a shared pointer, which
    // create() ensures.
    const std::weak_ptr<DebugMenuSectionsBuilder> weakBuilder = weak_from_this();
    const std::weak_ptr<settingskit::SectionModel> weakSection = section;
    section->header(QStringLiteral("ADS"))
        .addSwitchCell(
            QStringLiteral("Use test id"), AdsMediatorDebugMenuSettings::shouldUseTestIdAds(),
            [weakBuilder, weakSection](bool isOn) {
                // The switch acts only while someone still holds the builder, so the host has to
                // keep it for as long as the section is in use.
                if (!weakBuilder.lock())
                    return;
                AdsDebugMenuActions::showTestIdAlertController(isOn, [weakSection, isOn](bool confirmed) {
                    auto section = weakSection.lock();
                    // After OK the row already shows the chosen position and the process is about
                    // to end. If the section has gone there is no row left to put back.
                    if (confirmed || !section)
                        return;
                    // Cancel: the switch goes back to where it was, on screen too.
                    auto row = std::dynamic_pointer_cast<settingskit::SettingsCellSwitchProtocol>(
                        section->cells().front());
                    // The test-id switch is found by position: it must stay the first cell of this
                    // section. A switch turned on and then cancelled has isOn true, so the row is
                    // set to false.
                    if (row)
                        row->setSwitchIsOn(!isOn);
                    reloadScreensShowing(section);
                });
            })
        .addSwitchCell(QStringLiteral("Show frequency cap toast"),
                       AdsMediatorDebugMenuSettings::shouldShowFrequencyCapToast(),
                       [](bool isOn) { AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(isOn); })
        .footer(QStringLiteral(
            "The test id setting is ignored in store builds. It takes effect only in debug and "
            "pre-release builds, from the next launch."));
    return section;
}

std::shared_ptr<settingskit::SectionModel>
DebugMenuSectionsBuilder::buildInterstitialSection(std::shared_ptr<AdsManager> adsManager,
                                                   std::shared_ptr<InterstitialAdsDelegate> delegate) {
    auto section = std::make_shared<settingskit::SectionModel>();
    const QString pickerTitle = QStringLiteral("Next Interstitial wait time");
    // The show row and the picker capture the manager by shared pointer, so it stays alive as long
    // as these handlers do. The picker screen is built right here with the section, and its
    // preselected row reflects the setting at this moment.
    section->header(QStringLiteral("Interstitial ads"))
        .addPlainCell(QStringLiteral("Show Interstitial"),
                      [adsManager, delegate](QObject* viewController) {
                          AdsDebugMenuActions::showInterstitial(
                              *adsManager, qobject_cast<QWidget*>(viewController), delegate);
                      })
        .addDisclosureDetailCell(pickerTitle,
                                 buildAdsFrequencyViewController(
                                     adsManager, AdsMediatorDebugMenuSettings::interstitialAdsFrequency(),
                                     pickerTitle, &AdsDebugMenuActions::chooseInterstitialFrequency),
                                 false);
    return section;
}

std::shared_ptr<settingskit::SectionModel>
DebugMenuSectionsBuilder::buildAppOpenSection(std::shared_ptr<AdsManager> adsManager) {
    auto section = std::make_shared<settingskit::SectionModel>();
    const QString pickerTitle = QStringLiteral("Next AppOpen wait time");
    // Built like the interstitial section, but app-open requests take no delegate.
    section->header(QStringLiteral("AppOpen ads"))
        .addPlainCell(QStringLiteral("Show AppOpen"),
                      [adsManager](QObject* viewController) {
                          AdsDebugMenuActions::showAppOpen(*adsManager,
                                                           qobject_cast<QWidget*>(viewController));
                      })
        .addDisclosureDetailCell(
            pickerTitle,
            buildAdsFrequencyViewController(adsManager, AdsMediatorDebugMenuSettings::appOpenAdsFrequency(),
                                            pickerTitle, &AdsDebugMenuActions::chooseAppOpenFrequency),
            false);
    return section;
}

std::shared_ptr<settingskit::SettingsViewController>
DebugMenuSectionsBuilder::buildAdsFrequencyViewController(std::shared_ptr<AdsManager> adsManager,
                                                          double currentFrequency, const QString& title,
                                                          std::function<void(AdsManager&, double)> action) {
    QStringList titles;
    for (const auto& choice : AdsFrequency::all())
        titles.append(choice.title);
    auto periods = std::make_shared<settingskit::SelectableSectionModel>();
    periods->header(QStringLiteral("Periods"))
        .addItems(titles, AdsFrequency::selectedIndex(currentFrequency))
        .setAction([adsManager, action](int row) {
            // The row number indexes the same list that supplied the titles, so the two stay in
            // step: row 6, "1m", passes 60 to the action. A row outside the list, such as -1, is
            // ignored.
            if (row >= 0 && row < AdsFrequency::all().size())
                action(*adsManager, AdsFrequency::all()[row].seconds);
        });
    auto configuration = std::make_shared<settingskit::SettingsViewControllerConfiguration>();
    configuration->addSections({periods}).title(title).tableStyle(settingskit::TableViewStyle::insetGrouped);
    auto screen = std::make_shared<settingskit::SettingsViewController>();
    screen->configure(configuration);
    return screen;
}

} // namespace adskit
