#pragma once
#include "backup/diary_backup_dependencies.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"

#include <cloud/fault_injecting_container.h>
#include <paths/app_paths.h>

namespace diary::testing {

// An internet check the test switches.
class SwitchableInternet : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override { co_return connected; }
    bool connected = true;
};

// The app's backup dependencies over a folder container that fails on request and an internet
// check the test switches.
class BackupTestDependencies : public DiaryBackupDependencies {
public:
    BackupTestDependencies()
        : DiaryBackupDependencies(NotesModel::instance(), NotificationsPlugin::instance(),
                                  AnalyticsService::instance()),
          container(std::make_shared<platform::cloud::FaultInjectingContainer>(
              std::make_shared<platform::cloud::FolderContainer>(platform::AppPaths::root() + QStringLiteral("/container"),
                                                                 true))) {}
    backup::InternetConnection& internetConnection() override { return internet; }
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override { return container; }

    SwitchableInternet internet;
    std::shared_ptr<platform::cloud::FaultInjectingContainer> container;
};

} // namespace diary::testing
