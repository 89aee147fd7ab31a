/*
 * Builds the grid of theme tiles and handles what the user does on it. The constructor and each
 * settings change first work out which themes count as gifts, then build the tiles from that
 * result. Taps and the dark-mode switch don't touch the tiles: they start a change in the settings
 * model, whose change signal leads back to the rebuild. Leaving runs through one flag, shared by
 * the back handler and the page's removal, so its steps happen once.
 */
#include "themes_screen_controller.h"

#include "settings/settings_screen_helpers.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "host_channels/notifications_plugin.h"
#include "service/analytics_service.h"
#include "service/new_feature_manager.h"
#include "streak/streak_service.h"
#include "app_state/app_theme_state.h"
#include "models/model_scope.h"
#include "models/settings_model.h"
#include "themes/theme_manager.h"

#include <QMetaEnum>
#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

using namespace settings_screens;

namespace {

// The new-themes reminder's notification.
constexpr int newThemesReminderId = 20;

const DiaryTheme& shownTheme()
{
    return ThemeManager::instance().theme();
}

QString themeFeatureTypeName(FeatureType type)
{
    // A value without an enum key gives a null key, and so an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<FeatureType>().valueToKey(int(type)));
}

} // namespace

ThemesScreenController::ThemesScreenController(QObject* parent)
    : QObject(parent)
{
    NewFeatureManager::instance().setNewThemesWasShown();
    // The back icon and the system back leave through `backTapped`.
    auto& navigator = NavigationService::navigator();
    // The navigator keeps this handler, so the guarded pointer turns a call after the controller's
    // destruction into a no-op.
    navigator.setBackHandler(navigator.topRouteId(), [self = QPointer(this)] {
        if (self)
            self->backTapped();
    });
    // Must come before the rebuild, which reads the gift flags from `m_kinds`.
    computeFeatureTypes();
    rebuild();
    // A new theme rebuilds the app: the grid follows, the gift kinds are looked at again.
    connect(&settingsModel(), &SettingsModel::changed, this, [this] {
        computeFeatureTypes();
        rebuild();
    });
}

bool ThemesScreenController::isDark() const
{
    return shownTheme().isDark();
}

void ThemesScreenController::computeFeatureTypes()
{
    const bool locked = platform::ServiceLocator::instance().get<StreakService>()->shouldLockNewThemes();
    m_kinds.clear();
    // A gift theme stays a gift only while locked; with the lock off, it is stored as free and a
    // tap applies it.
    for (const auto& theme : DiaryTheme::themesList())
        m_kinds.insert(theme.toString(),
                       theme.featureType() == FeatureType::gift && locked ? FeatureType::gift : FeatureType::free);
}

FeatureType ThemesScreenController::kindOf(const DiaryTheme& theme) const
{
    // A theme missing from the map falls back to its own declared kind, regardless of the lock.
    return m_kinds.value(theme.toString(), theme.featureType());
}

void ThemesScreenController::rebuild()
{
    // Every showing of the grid takes the pending new-themes reminder away.
    platform::spawn(NotificationsPlugin::instance().cancelReminderById(newThemesReminderId));
    const DiaryTheme& now = shownTheme();
    const bool showNew = NewFeatureManager::instance().hasNewThemes();
    QVariantList tiles;
    for (const auto& theme : DiaryTheme::themesList()) {
        // Only themes of the current variant get a tile, so switching dark mode swaps the whole
        // set.
        if (theme.isDark() != now.isDark())
            continue;
        tiles << QVariantMap{{QStringLiteral("textForm"), theme.toString()},
                             {QStringLiteral("name"), theme.name()},
                             {QStringLiteral("picture"), theme.previewImagePath()},
                             {QStringLiteral("isDark"), theme.isDark()},
                             {QStringLiteral("gift"), kindOf(theme) == FeatureType::gift},
                             {QStringLiteral("selected"), theme == now},
                             {QStringLiteral("isNew"), showNew && theme.isNew()}};
    }
    m_tiles = tiles;
    Q_EMIT tilesChanged();
}

void ThemesScreenController::themeTapped(const QString& textForm)
{
    // A text form that matches no theme falls through the loop and does nothing.
    for (const auto& theme : DiaryTheme::themesList()) {
        if (theme.toString() != textForm)
            continue;
        if (kindOf(theme) == FeatureType::gift) {
            track(StreakDialogAbTestEvents::themesGiftClick());
            StreakScreenArguments arguments;
            arguments.fromNote = false;
            NavigationService::navigator().pushNamed(QString(routes::streak), QVariant::fromValue(arguments));
            return;
        }
        // Reports the declared kind, not the `kindOf` result: an unlocked gift theme is still
        // tracked as a gift.
        track(ThemesEvents::chooseThemeClick(theme.name(), themeFeatureTypeName(theme.featureType())));
        platform::spawn(settingsModel().setTheme(theme));
        return;
    }
}

void ThemesScreenController::setDarkMode(bool dark)
{
    platform::spawn(settingsModel().setIsDarkMode(dark));
}

bool ThemesScreenController::leave()
{
    // A second back tap stops here, so it neither pops another page nor repeats the steps.
    if (m_left)
        return false;
    sendLeavingSteps();
    auto& navigator = NavigationService::navigator();
    if (navigator.canPop())
        return true;
    // With nothing beneath to pop to, the main route takes this page's place, and false keeps the
    // caller from popping.
    navigator.pushReplacementNamed(QString(routes::main));
    return false;
}

void ThemesScreenController::backTapped()
{
    if (leave())
        NavigationService::navigator().pop();
}

void ThemesScreenController::removed()
{
    // Already off the stack: nothing to pop or replace.
    if (!m_left)
        sendLeavingSteps();
}

void ThemesScreenController::sendLeavingSteps()
{
    // Set before anything else, so that the `removed` call following a pop finds the steps done.
    m_left = true;
    track(BackTapEvent::themesScreenBackTap());
    platform::spawn(AdsPlugin::instance().showInterstitial(InterstitialPlacement::closeThemes));
}

} // namespace diary

#include "moc_themes_screen_controller.cpp"
