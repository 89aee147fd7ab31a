#pragma once
#include "backup_flows.h"

#include <QCoroTask>
#include <QString>
#include <functional>

namespace backup {

// Onboarding's "log in and restore": signs in and runs the first set-up under its progress
// dialog: the newest backup is merged into the diary, or a first backup is written.
class BackupSignAndConfigureService {
public:
    struct Options {
        std::function<void()> onSuccess;
        // Also run when an error dialog of the set-up closes, so onboarding goes on.
        std::function<void()> onFinish;
        QString source;
        bool successLayout = false;
        bool restoring = false;
        // Whether the calling screen is still shown when the set-up would start.
        std::function<bool()> isShown;
        // Every failure shows its dialog (an unknown one as a failed restore) and on-finish is
        // not run: the user stays on the calling screen to try again.
        bool stayAfterError = false;
    };

    BackupSignAndConfigureService(BackupModels models, Options options)
        : m_models(std::move(models)), m_options(std::move(options)) {}

    // Completes when sign-in and set-up have finished or were skipped (offline, busy, screen
    // gone). An unknown failure of the set-up fails it. A cancelled set-up calls nothing back.
    QCoro::Task<void> signInAndConfigureBackup();

private:
    void showConfigureBackupStateDialog();

    BackupModels m_models;
    Options m_options;
};

} // namespace backup
