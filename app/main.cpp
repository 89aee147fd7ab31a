#include "main.h"

#include "backup/diary_backup_dependencies.h"
#include "config/flavor_config.h"
#include "localizations/register_texts.h"
#include "locator/dependencies.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "repository/image_helper_photo_files.h"
#include "repository/sqlite_database_provider.h"
#include "secure_access/secure_access_model.h"
#include "service/analytics_service.h"
#include "service/font_styles.h"
#include "ui/app/app_root.h"
#include "models/model_scope.h"
#include "ui/screens/splash/startup_failure.h"
#include "ui/themes/theme_picture_provider.h"
#include "util/logger.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QImageReader>
#include <QQmlComponent>
#include <QQuickWidget>
#include <QNetworkProxyFactory>
#include <QThreadPool>
#include <async/completer.h>
#include <async/errors.h>
#include <async/run_in_pool.h>
#include <async/spawn.h>
#include <channels/messenger.h>
#include <channels/method_channel.h>
#include <locator/service_locator.h>

namespace diary {
namespace {

// The decoded-image cache may hold this much before it evicts.
constexpr qint64 imageCacheLimitBytes = 157286400;

// A desktop window has no orientation lock and Qt Quick no global decoded-image cache
// limit: both are requests that the host records.
void requestWindowSettings()
{
    static platform::MethodChannel window(QString::fromLatin1(windowChannelName));
    platform::spawn(window.invokeMethod(QStringLiteral("setPreferredOrientations"), QCborArray{QStringLiteral("portraitUp")}));
}

void requestImageCacheLimit()
{
    static platform::MethodChannel window(QString::fromLatin1(windowChannelName));
    platform::spawn(window.invokeMethod(QStringLiteral("setImageCacheLimit"), imageCacheLimitBytes));
}

// The pages of a normal start, in the order they are shown. The loader thread is one thread:
// the pages after the splash are queued once the root page has compiled, so that it works for
// the page needed first.
constexpr const char* rootPage = "Main.qml";
constexpr const char* splashPage = "ui/screens/splash/SplashScreen.qml";
constexpr const char* followingPages[] = {"ui/screens/main/MainScreen.qml", "ui/screens/pin/PinScreen.qml"};

// The root page as the loader thread compiles it (see startCompilingFirstPages).
QPointer<QQmlComponent>& rootPageComponent()
{
    static QPointer<QQmlComponent> component;
    return component;
}

// Done when the root page of `engine` has compiled (or failed, or went away). Waiting here
// instead of inside setSource keeps the main loop turning: the keyring's round trips and the
// loader thread's calls into the main thread go on meanwhile.
QCoro::Task<void> rootPageCompiled(QQmlEngine* engine)
{
    const QPointer<QQmlComponent> component = rootPageComponent();
    if (!component || component->engine() != engine || !component->isLoading())
        co_return;
    // Resumed on a later turn, not inside the loader's callback.
    platform::Completer<bool> done;
    const auto finish = [done] {
        QMetaObject::invokeMethod(qApp, [done]() mutable { done.complete(true); }, Qt::QueuedConnection);
    };
    QObject::connect(component, &QQmlComponent::statusChanged, component, [finish](QQmlComponent::Status status) {
        if (status != QQmlComponent::Loading)
            finish();
    });
    QObject::connect(component, &QObject::destroyed, finish);
    co_await done;
}

// The pages whose loading was started here and may still run.
QList<QPointer<QQmlComponent>>& startedPages()
{
    static QList<QPointer<QQmlComponent>> pages;
    return pages;
}

QQmlComponent* startCompiling(QQmlEngine* engine, const char* page)
{
    auto* component = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/qt/qml/Diary/") + QLatin1String(page)),
                                        QQmlComponent::Asynchronous, engine);
    startedPages().append(component);
    return component;
}

// The engine's loader thread imports the modules and compiles the first pages while start-up
// waits for the host and the keyring; the views then find them in the engine's cache. The
// texts singleton is registered first: a page compiled without it would not see it.
void startCompilingFirstPages(QQmlEngine* engine)
{
    registerTextsQmlSingleton();
    AnalyticsService::instance().watchEngine(engine);
    AppRoot::prepareEngine(engine);
    QQmlComponent* root = startCompiling(engine, rootPage);
    rootPageComponent() = root;
    startCompiling(engine, splashPage);
    const auto compileFollowing = [engine] {
        for (const char* page : followingPages)
            startCompiling(engine, page);
    };
    if (!root->isLoading()) {
        compileFollowing();
        return;
    }
    // Its first change of status is the end of its loading.
    QObject::connect(root, &QQmlComponent::statusChanged, root, compileFollowing, Qt::SingleShotConnection);
}

// Work that touches no view runs on workers while start-up goes on: the font styles' files,
// and the image format plugins, which Qt Quick loads all at once at its first picture.
void startLoadingOnWorkers()
{
    FontStyles::startLoadingFonts();
    auto& pool = *QThreadPool::globalInstance();
    platform::spawn(platform::runInPool<platform::Done>(pool, [] {
        QImageReader::supportedImageFormats();
        return platform::Done{};
    }));
    // The connection check's first socket asks for the system's proxy settings, which the
    // proxy library sets up at its first question (≈10 ms the main thread would wait).
    platform::spawn(platform::runInPool<platform::Done>(pool, [] {
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QStringLiteral("1.1.1.1"), 53));
        return platform::Done{};
    }));
}

QCoro::Task<void> setupApp(QPointer<QQuickWidget> view, std::function<void(const QString&)> onStartupFailed)
{
    try {
        requestWindowSettings();
        AnalyticsService::instance().initialize();
        const QString flavor = co_await NativeInteraction::instance().getAppFlavor();
        FlavorConfig::fromHostAnswer(flavor);
        requestImageCacheLimit();
        co_await Dependencies::init();
        AppRoot::buildNotesModel(); // the backup engine's entry provider wraps this instance
        installImageHelperPhotoFiles();
        backup::BackupDependencies::setDependencies(std::make_shared<DiaryBackupDependencies>(
            NotesModel::instance(), NotificationsPlugin::instance(), AnalyticsService::instance()));
        co_await LoggerFileManager::instance().init();
    } catch (...) {
        const auto error = std::current_exception();
        const QString message = QString::fromStdString(platform::describe(error));
        platform::reportError(error, true);
        if (onStartupFailed)
            onStartupFailed(message);
        co_return;
    }
    if (!view)
        co_return;
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    try {
        AppRoot::build();
        // A model given its own store reads now, while the root view loads.
        platform::ServiceLocator::instance().get<ModelScope>()->get<SecureAccessModel>()->startReadingPin();
    } catch (...) {
        const auto error = std::current_exception();
        platform::reportError(error, true);
        if (onStartupFailed)
            onStartupFailed(QString::fromStdString(platform::describe(error)));
        co_return;
    }
    if (!view)
        co_return;
    // The splash screen loads the PIN (a keyring that cannot give it back stops the start; the
    // diary never opens unlocked) and the rest; what it cannot finish ends here like a failed
    // start-up step.
    auto failure = std::make_shared<StartupFailure>();
    QObject::connect(failure.get(), &StartupFailure::failed, failure.get(), [onStartupFailed](const QString& message) {
        if (onStartupFailed)
            onStartupFailed(message);
    });
    platform::ServiceLocator::instance().registerSingleton(failure, "StartupFailure");
    co_await rootPageCompiled(view->engine());
    if (!view)
        co_return;
    // Before the first view; the worker reading the font files has had the root page's
    // compile to finish (waiting for it earlier kept the main thread from the host's answers).
    FontStyles::loadFonts();
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Main.qml")));
    if (view->status() == QQuickWidget::Error && onStartupFailed) {
        QStringList errors;
        for (const auto& e : view->errors())
            errors << e.toString();
        onStartupFailed(errors.join(u'\n'));
        co_return;
    }
    AppRoot::showHome();
}

} // namespace

void prepareApp(QQmlEngine* engine)
{
    static QPointer<QQmlEngine> prepared;
    if (prepared == engine)
        return;
    prepared = engine;
    // The keyring's D-Bus round trips are the longest wait of the start: they run from here on,
    // and the splash's SecureAccessModel.init takes their answer.
    SecureAccessModel::startReadingAppPin();
    SQLiteDatabaseProvider::startReadingUsualPlace();
    ThemePictureProvider::startDecodingStoredThemePicture();
    startLoadingOnWorkers();
    startCompilingFirstPages(engine);
}

QString damagedStoreOfFailedStart()
{
    const auto& locator = platform::ServiceLocator::instance();
    return locator.isRegistered<StartupFailure>() ? locator.get<StartupFailure>()->damagedStorePath() : QString();
}

void finishLoadingPages(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    auto& pages = startedPages();
    const auto loading = [&pages] {
        return std::any_of(pages.cbegin(), pages.cend(), [](const QPointer<QQmlComponent>& page) {
            return page && page->isLoading();
        });
    };
    while (loading() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pages.clear();
}

void startApp(platform::Messenger* appEnd, QQuickWidget* view, std::function<void(const QString&)> onStartupFailed)
{
    platform::Messenger::setAppDefault(appEnd);
    // The diary's entries are read on a worker meanwhile; the splash's store step takes them.
    // Which file counts is the host's to say, so that question waits for the host's channels.
    SQLiteDatabaseProvider::startOpeningAppStore();
    if (view)
        prepareApp(view->engine());
    setupApp(view, std::move(onStartupFailed)); // runs on by itself; failures are handled inside
}

} // namespace diary
