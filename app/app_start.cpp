#include "app_start.h"

#include "host_channels/window_channel.h"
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
#include "secure_access/secure_store.h"
#include "service/analytics_service.h"
#include "service/font_styles.h"
#include "root/app_root.h"
#include "models/model_scope.h"
#include "root/splash/startup_failure.h"
#include "root/splash/startup_notice.h"
#include "root/themes/theme_picture_provider.h"
#include "day_preview/day_preview_texts.h"
#include "util/logger.h"

#include <font_loader.h>
#include <QCborArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWidget>
#include <QThreadPool>
#include <async/completer.h>
#include <async/errors.h>
#include <async/run_in_pool.h>
#include <async/spawn.h>
#include <backup/dependencies/backup_dependencies.h>
#include <channels/messenger.h>
#include <channels/method_channel.h>
#include <locator/service_locator.h>

// The QML type registrations of the static feature libraries (generated with their modules).
void qml_register_types_Diary_Core();
void qml_register_types_Diary_ScreenKit();
void qml_register_types_Diary_Editor();
void qml_register_types_Diary_Feed();
void qml_register_types_Diary_Settings();
void qml_register_types_Diary_Start();
// Qt's own, in its QtQml.WorkerScript library.
void qml_register_types_QtQml_WorkerScript();

namespace diary {
namespace {

// Every page imports QtQuick, which imports QtQml.WorkerScript. Used here, its library stays
// linked (the linker drops a library nothing uses) and registers the module as it loads; the
// engine's loader thread then does not load the module's plugin, a load that waits for the
// main thread, which is busy all through start-up.
[[maybe_unused]] void (*volatile const workerScriptRegistration)() = &qml_register_types_QtQml_WorkerScript;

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
constexpr const char* splashPage = "root/splash/SplashScreen.qml";
constexpr const char* followingPages[] = {"Feed/main/MainScreen.qml", "Start/pin/PinScreen.qml"};

QUrl pageUrl(const char* page)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/") + QLatin1String(page));
}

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
    auto* component = new QQmlComponent(engine, pageUrl(page), QQmlComponent::Asynchronous, engine);
    startedPages().append(component);
    return component;
}

// The engine's loader thread imports the modules and compiles the first pages while start-up
// waits for the host and the keyring; the views then find them in the engine's cache. The
// types are registered first: a page compiled without the texts would not see them.
void startCompilingFirstPages(QQmlEngine* engine)
{
    AppStart::registerQmlTypes();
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

// Work that touches no view runs on workers while start-up goes on: the font styles' files, the
// UI kit's bundled fonts, and the image format plugins, which Qt Quick loads all at once at its first picture.
void startLoadingOnWorkers()
{
    FontStyles::startLoadingFonts();
    plinth::FontLoader::startLoading();
    auto& pool = *QThreadPool::globalInstance();
    platform::spawn(platform::runInPool<platform::Done>(pool, [] {
        QImageReader::supportedImageFormats();
        return platform::Done{};
    }));
}

QStringList errorTexts(const QList<QQmlError>& errors)
{
    QStringList texts;
    for (const auto& e : errors)
        texts << e.toString();
    return texts;
}

} // namespace

void AppStart::registerQmlTypes()
{
    static const bool registered = [] {
        qml_register_types_Diary_Core();
        qml_register_types_Diary_ScreenKit();
        qml_register_types_Diary_Editor();
        qml_register_types_Diary_Feed();
        qml_register_types_Diary_Settings();
        qml_register_types_Diary_Start();
        // Diary.Core declares Texts; made now, it loads the device's locale when none is loaded.
        textsQmlSingleton();
        return true;
    }();
    Q_UNUSED(registered);
}

AppStart::AppStart(QObject* parent)
    : QObject(parent)
{
}

void AppStart::prepare(QQmlEngine* engine)
{
    static QPointer<QQmlEngine> prepared;
    if (prepared == engine)
        return;
    prepared = engine;
    startReads();
    // The root page's compile on the loader thread is the other long chain of the start.
    startCompilingFirstPages(engine);
    ThemePictureProvider::startDecodingStoredThemePicture();
    startLoadingOnWorkers();
}

void AppStart::startReads()
{
    // The keyring's D-Bus round trips are the longest wait of the start: they run from here on,
    // and the splash's SecureAccessModel.init takes their answer. A registered store (a test's)
    // stands for the keyring.
    if (!platform::ServiceLocator::instance().isRegistered<SecureStore>())
        SecureAccessModel::startReadingAppPin();
    SQLiteDatabaseProvider::startReadingUsualPlace();
}

void AppStart::finishLoadingPages(int timeoutMs)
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

QString AppStart::damagedStore()
{
    const auto& locator = platform::ServiceLocator::instance();
    return locator.isRegistered<StartupFailure>() ? locator.get<StartupFailure>()->damagedStorePath() : QString();
}

QCoro::Task<bool> AppStart::run(platform::Messenger* appEnd, QQuickWidget* view)
{
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    const auto load = [view](const QUrl& url) {
        view->setSource(url);
        return view->status() == QQuickWidget::Error ? errorTexts(view->errors()) : QStringList();
    };
    return runInto(appEnd, {view, view->engine(), load});
}

QCoro::Task<bool> AppStart::run(platform::Messenger* appEnd, QQuickView* view)
{
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    const auto load = [view](const QUrl& url) {
        view->setSource(url);
        return view->status() != QQuickView::Ready ? errorTexts(view->errors()) : QStringList();
    };
    return runInto(appEnd, {view, view->engine(), load});
}

void AppStart::fail(const std::exception_ptr& error)
{
    platform::reportError(error, true);
    Q_EMIT failed(QString::fromStdString(platform::describe(error)));
}

QCoro::Task<bool> AppStart::runInto(platform::Messenger* appEnd, RootView root)
{
    const QPointer<AppStart> self(this);
    platform::Messenger::setAppDefault(appEnd);
    // The diary's entries are read on a worker meanwhile; the splash's store step takes them.
    // Which file counts is the host's to say, so that question waits for the host's channels.
    SQLiteDatabaseProvider::startOpeningAppStore();
    prepare(root.engine);
    try {
        requestWindowSettings();
        AnalyticsService::instance().initialize();
        const QString flavor = co_await NativeInteraction::instance().getAppFlavor();
        FlavorConfig::fromHostAnswer(flavor);
        requestImageCacheLimit();
        co_await Dependencies::init();
        if (!self)
            co_return false;
        Q_EMIT servicesReady();
        AppRoot::buildNotesModel(); // the backup engine's entry provider wraps this instance
        installImageHelperPhotoFiles();
        if (!backup::BackupDependencies::isSet())
            backup::BackupDependencies::setDependencies(
                backupDependencies ? backupDependencies()
                                   : std::make_shared<DiaryBackupDependencies>(NotesModel::instance(),
                                                                               NotificationsPlugin::instance(),
                                                                               AnalyticsService::instance()));
        co_await LoggerFileManager::instance().init();
    } catch (...) {
        if (self)
            self->fail(std::current_exception());
        co_return false;
    }
    if (!self || !root.view)
        co_return false;
    try {
        AppRoot::build();
        // The feed's date formats of the locale just loaded, ready before its first card.
        platform::spawn(platform::runInPool<platform::Done>(
            *QThreadPool::globalInstance(), [locale = DayPreviewTexts::currentLocale()] {
                DayPreviewTexts::prepare(locale);
                return platform::Done{};
            }));
        // A model given its own store reads now, while the root view loads.
        platform::ServiceLocator::instance().get<ModelScope>()->get<SecureAccessModel>()->startReadingPin();
    } catch (...) {
        fail(std::current_exception());
        co_return false;
    }
    // The splash screen loads the PIN (a keyring that cannot give it back stops the start; the
    // diary never opens unlocked) and the rest; what it cannot finish ends here like a failed
    // start-up step.
    auto failure = std::make_shared<StartupFailure>();
    connect(failure.get(), &StartupFailure::failed, this, &AppStart::failed);
    platform::ServiceLocator::instance().registerSingleton(failure, "StartupFailure");
    auto notice = std::make_shared<StartupNotice>();
    connect(notice.get(), &StartupNotice::said, this, &AppStart::notice);
    platform::ServiceLocator::instance().registerSingleton(notice, "StartupNotice");
    co_await rootPageCompiled(root.engine);
    if (!self || !root.view)
        co_return false;
    // Before the first view; the workers reading the font files have had the root page's
    // compile to finish (waiting for them earlier kept the main thread from the host's answers,
    // and the wait for the kit's fonts came on top of the wait for the compile).
    plinth::FontLoader::ensureLoaded();
    FontStyles::loadFonts();
    if (const QStringList errors = root.load(pageUrl(rootPage)); !errors.isEmpty()) {
        Q_EMIT failed(errors.join(u'\n'));
        co_return false;
    }
    AppRoot::showHome();
    co_return true;
}

} // namespace diary

#include "moc_app_start.cpp"
