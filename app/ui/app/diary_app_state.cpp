/*
 * Brings up the app root and passes outside changes on to QML. start() loads the kit's fonts,
 * wires the listeners, loads the texts and sets the home page. From then on a new diary theme runs
 * applyTheme(), a locale change runs loadTexts() and through it applyTheme(), and a banner height
 * arrives in onAdsHeightChanged(). The signals they emit make the QML bindings read the getters
 * again.
 */
#include "diary_app_state.h"

#include "ads/ads_plugin.h"
#include "navigation/navigator.h"
#include "navigation/navigator_route_observer.h"
#include "service/analytics_service.h"
#include "ui/common/svg_image_provider.h"
#include "ui/common/toast_host.h"
#include "ui/themes/theme_notifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLocale>
#include <QQmlEngine>
#include <async/error_sink.h>
#include <font_loader.h>
#include <localizations/app_localizations.h>
#include <localizations/gen/app_localizations.h>
#include <localizations/localization_scope.h>
#include <locator/service_locator.h>
#include <plinth_theme.h>
#include <theme_provider.h>

namespace diary {

DiaryAppState::DiaryAppState()
{
    connect(&ThemeNotifier::instance(), &ThemeNotifier::valueChanged, this, &DiaryAppState::applyTheme);
}

DiaryAppState& DiaryAppState::instance()
{
    static DiaryAppState* state = new DiaryAppState; // the root lives as long as the app
    return *state;
}

DiaryAppState* DiaryAppState::create(QQmlEngine* engine, QJSEngine*)
{
    auto* state = &instance();
    // The object is a process-wide static, so the QML engine must not delete it when the engine
    // itself goes away.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    // The engine owns the provider it is given. The check keeps a provider already added under
    // this id.
    if (engine && !engine->imageProvider(QLatin1String(SvgImageProvider::providerId)))
        engine->addImageProvider(QLatin1String(SvgImageProvider::providerId), new SvgImageProvider);
    return state;
}

void DiaryAppState::setStatusBarInset(double inset)
{
    if (inset == m_statusBarInset)
        return;
    m_statusBarInset = inset;
    Q_EMIT bannerHeightChanged();
}

void DiaryAppState::onAdsHeightChanged(double height)
{
    if (height == m_bannerHeight)
        return;
    m_bannerHeight = height;
    Q_EMIT bannerHeightChanged();
}

QUrl DiaryAppState::homePageUrl()
{
    const QString splash = QStringLiteral("ui/screens/splash/SplashScreen.qml");
    // QFile needs the ":/" form of the resource path, while QML loads the same file by its "qrc:"
    // URL.
    if (QFile::exists(QStringLiteral(":/qt/qml/Diary/") + splash))
        return QUrl(QStringLiteral("qrc:/qt/qml/Diary/") + splash);
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/ui/app/SplashPlaceholderPage.qml"));
}

DiaryTheme DiaryAppState::theme() const
{
    return ThemeNotifier::instance().value();
}

DiaryThemeData DiaryAppState::themeData() const
{
    return theme().getThemeData(plinth::ThemeProvider::instance().theme());
}

void DiaryAppState::applyTheme()
{
    const DiaryTheme t = theme();
    // The kit theme is set before the signal: themeData() is computed from it, so bindings woken
    // earlier would mix the new diary theme with the old kit theme.
    plinth::ThemeProvider::instance().setTheme(plinth::PlinthTheme(t.isDark(), t.colors().primary));
    Q_EMIT themeChanged();
}

void DiaryAppState::loadTexts()
{
    try {
        // If loading throws, the previous title stays and the error is reported; applyTheme()
        // below still runs.
        LocalizationScope::load(LocaleId::parse(QLocale().name()));
        const QString title = AppLocalizations::externalStrings()->appName();
        if (title != m_title) {
            m_title = title;
            QGuiApplication::setApplicationDisplayName(title);
            Q_EMIT titleChanged();
        }
    } catch (...) {
        platform::reportError(std::current_exception(), true);
    }
    // The kit's styles follow the locale's font.
    applyTheme();
}

bool DiaryAppState::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of other objects too. Matching the
    // receiver keeps a locale change sent to a window from loading the texts again.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        loadTexts();
    return QObject::eventFilter(watched, event);
}

void DiaryAppState::start()
{
    plinth::FontLoader::ensureLoaded();
    // A second start() must not add the filter, listener and observer twice; the texts and the
    // home page are set on each call.
    if (!m_wired) {
        m_wired = true;
        QCoreApplication::instance()->installEventFilter(this);
        auto& analytics = AnalyticsService::instance();
        analytics.failToastPresenter = [](const QString& text) { ToastHost::instance().showToast(text); };
        analytics.successToastPresenter = [](const QString& text, int durationMs) {
            ToastHost::instance().showToast(text, std::chrono::milliseconds(durationMs));
        };
        AdsPlugin::instance().addOnAdsHeightChangedListeners(this, &DiaryAppState::onAdsHeightChanged);
        auto& locator = platform::ServiceLocator::instance();
        if (locator.isRegistered<NavigatorRouteObserver>())
            NavigationService::navigator().addObserver(locator.get<NavigatorRouteObserver>().get());
    }
    loadTexts();
    NavigationService::navigator().setHome({homePageUrl(), {}});
}

} // namespace diary
