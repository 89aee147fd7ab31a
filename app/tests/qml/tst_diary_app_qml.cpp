// Runs tst_diary_app.qml against the app's QML module with the services the root needs.
#include "../support/app_root_fixture.h"
#include "locator/dependencies.h"
#include "navigation/navigation_stack.h"
#include "navigation/navigator_route_observer.h"
#include "host_channels/native_interaction.h"
#include "root/app_root.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <font_loader.h>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        // The host's side of the calls the root makes.
        const QString native = QString::fromLatin1(diary::NativeInteraction::channelName);
        m_host.serve(native);
        m_host.script(native, QStringLiteral("setTheme"), platform::testing::FakeHost::Answer::with({}));
        platform::Messenger::setAppDefault(m_host.appMessenger());
        // A fresh preferences file of a returning user: the splash screen opens "/main".
        QFile::remove(platform::AppPaths::applicationSupport() + QStringLiteral("/preferences.json"));
        platform::testing::runTask(diary::Dependencies::init());
        serveAppStart(m_host);
        diary::AppStart::registerQmlTypes();
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        diary::AppRoot::build();
        plinth::FontLoader::ensureLoaded();
        diary::AppRoot::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("appRoot"), this);
    }

public:
    // What the host's start-up does once the root view has loaded.
    Q_INVOKABLE void showHome() { diary::AppRoot::showHome(); }

private:
    platform::testing::FakeHost m_host;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_diary_app_qml, Setup)
#include "tst_diary_app_qml.moc"
