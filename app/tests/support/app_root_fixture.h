#pragma once
#include "app_root_view.h"
#include "backup/diary_backup_dependencies.h"
#include "localizations/register_texts.h"
#include "locator/dependencies.h"
#include "plugin/native_interaction.h"
#include "plugin/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "ui/app/app_root.h"

#include <QFile>
#include <backup/dependencies/backup_dependencies.h>
#include <functional>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

// The app root of a fresh installation, over a fake host that answers what the root and its
// screens call: the theme, the analytics channel and the notifications channel.
class AppRootFixture {
public:
    inline static const QString loggingChannel = QString::fromLatin1(diary::AnalyticsService::channelName);

    // From initTestCase: runs start-up's services and opens the root view; false when it fails.
    bool open()
    {
        using platform::testing::FakeHost;
        const QString native = QString::fromLatin1(diary::NativeInteraction::channelName);
        host.serve(native);
        host.script(native, "setTheme", FakeHost::Answer::with({}));
        host.serve(loggingChannel);
        for (const char* method : {"trackEvent", "log", "logException"})
            host.script(loggingChannel, method, FakeHost::Answer::with({}));
        host.serve(QString::fromLatin1(diary::NotificationsPlugin::channelName));
        platform::Messenger::setAppDefault(host.appMessenger());
        diary::registerTextsQmlSingleton();
        QFile::remove(platform::AppPaths::applicationSupport() + "/preferences.json");
        platform::testing::runTask(diary::Dependencies::init());
        // As start-up does: the backup engine gets its dependencies before the root builds
        // the models.
        diary::AppRoot::buildNotesModel();
        if (!backup::BackupDependencies::isSet())
            backup::BackupDependencies::setDependencies(
                backupDependencies ? backupDependencies()
                                   : std::make_shared<diary::DiaryBackupDependencies>(
                                         diary::NotesModel::instance(), diary::NotificationsPlugin::instance(),
                                         diary::AnalyticsService::instance()));
        view = openAppRootView();
        return view != nullptr;
    }

    // From cleanupTestCase: the view goes before the host's messenger.
    void close()
    {
        view.reset();
        platform::Messenger::setAppDefault(nullptr);
    }

    platform::testing::FakeHost host;
    std::unique_ptr<QQuickView> view;
    // Another dependency object for the backup engine (a test container, a test internet check).
    std::function<std::shared_ptr<backup::BackupDependencies>()> backupDependencies;
};
