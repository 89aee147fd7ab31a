/*
 * Lets a test run the backup engine without a cloud or a network: notes come from the model passed
 * in, each request for a container gets the one built in the constructor, and the connection check
 * answers true.
 */
#pragma once
// The app's backup engine dependencies over a diary and a container folder, always online.
#include "backup/diary_backup_dependencies.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"

#include <cloud/folder_container.h>
#include <memory>

class FolderBackupDependencies : public diary::DiaryBackupDependencies {
public:
    FolderBackupDependencies(diary::NotesModel& notes, QString container)
        : DiaryBackupDependencies(notes, diary::NotificationsPlugin::instance(), diary::AnalyticsService::instance()),
          m_container(std::make_shared<platform::cloud::FolderContainer>(std::move(container), true)) {}
    backup::InternetConnection& internetConnection() override { return m_online; }
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override { return m_container; }

private:
    class AlwaysOnline : public backup::InternetConnection {
    public:
        QCoro::Task<bool> isConnected() override { co_return true; }
    };
    // Handed out by reference, so what internetConnection() returns is valid only as long as this
    // object lives.
    AlwaysOnline m_online;
    std::shared_ptr<platform::cloud::CloudContainer> m_container;
};
