/*
 * Builds the banner's look for one app and sends its two analytics events. byApp() combines fixed
 * colours, theme colours, package paths and localized texts into one value; close() and click()
 * differ only in the event name they pass to a shared sender.
 */
#include "cross_promotion_resources.h"

#include "localizations/plinth_cross_promotion_localizations.h"

#include <QCborMap>
#include <async/spawn.h>
#include <plinth_analytics.h>
#include <plinth_theme.h>

#include <stdexcept>

namespace plinth {

namespace {

const PlinthCrossPromotionLocalizations::LocalizedStrings& bannerStrings()
{
    // strings() throws when no locale is loaded, so a banner asked for early gets English instead
    // of an exception.
    try {
        return PlinthCrossPromotionLocalizations::strings();
    } catch (const std::logic_error&) {
        // Texts not loaded yet (the app loads them with its locale): the base texts.
        return PlinthCrossPromotionLocalizations::stringsOf(QStringLiteral("en"));
    }
}

QString appAsset(CrossPromotionApp app, const QString& file)
{
    // For diary and "icon.webp" this gives "assets/apps/diary/icon.webp", so each app's folder
    // must carry its value name.
    return QStringLiteral("assets/apps/") + crossPromotionAppName(app) + u'/' + file;
}

void sendBannerEvent(const QString& name, const QString& placement)
{
    QCborMap params;
    params.insert(QStringLiteral("from"), placement);
    // Spawned without waiting: the tap handler goes on before the event has been sent.
    platform::spawn(PlinthAnalytics().trackEvent(AnalyticsEvent(name, params)));
}

} // namespace

CrossPromotionResources CrossPromotionResources::byApp(CrossPromotionApp app, const PlinthTheme& theme)
{
    const auto& strings = bannerStrings();
    const bool dark = theme.isDark;
    CrossPromotionResources r;
    r.icon = appAsset(app, QStringLiteral("icon.webp"));
    switch (app) {
    case CrossPromotionApp::diary:
        // The constants are alpha, red, green, blue: 0xFF5A4345 is opaque with red 0x5A, green
        // 0x43 and blue 0x45. This case leaves foreground empty, which means no such picture.
        r.backgroundStart = QColor::fromRgba(dark ? 0xFF5A4345 : 0xFFFFDDE3);
        r.backgroundEnd = QColor::fromRgba(dark ? 0xFF513943 : 0xFFFFEBE4);
        r.actionColor = QColor::fromRgba(0xFFE96193);
        r.description = strings.crossPromotionDiaryDescription();
        r.action = strings.crossPromotionDiaryAction();
        break;
    case CrossPromotionApp::sunquill:
        r.backgroundStart = r.backgroundEnd = QColor::fromRgba(dark ? 0xFF444443 : 0xFFFFF0E2);
        r.foreground = appAsset(app, dark ? QStringLiteral("foreground_dark.webp") : QStringLiteral("foreground_light.webp"));
        // Taken from the theme, so unlike diary's fixed pink it follows the palette.
        r.actionColor = theme.colors.textPrimary;
        r.description = strings.crossPromotionSunquillDescription();
        r.action = strings.crossPromotionSunquillAction();
        break;
    }
    return r;
}

void CrossPromotionAnalyticsEvents::close(const QString& placement)
{
    sendBannerEvent(QStringLiteral("CrossPromotionBannerClose"), placement);
}

void CrossPromotionAnalyticsEvents::click(const QString& placement)
{
    sendBannerEvent(QStringLiteral("CrossPromotionBannerClick"), placement);
}

} // namespace plinth

#include "moc_cross_promotion_resources.cpp"
