/*
 * Decides what the progress dialog shows for a process state and which of its owner's callbacks
 * runs. The constructor and setProcessState both end in build(), which queues the error or success
 * action, while tapButton runs the cancel or OK action directly.
 */
#include "load_state_dialog_state.h"

#include <backup/dependencies/backup_dependencies.h>

#include <QPointer>
#include <QTimer>

namespace backup {

LoadStateDialogState::LoadStateDialogState(Options options, BackupProcessState state, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_state(state) {
    build();
}

// Text, button label and tap all follow this one test. With successLayout off, a success keeps the
// progress text and Cancel, though successAction still runs.
bool LoadStateDialogState::showsSuccess() const {
    return m_state == BackupProcessState::success && m_options.successLayout;
}

QString LoadStateDialogState::text() const {
    return showsSuccess() ? BackupDependencies::get().strings().completedSuccessfully() : m_options.text;
}

QString LoadStateDialogState::buttonText() const {
    const auto& strings = BackupDependencies::get().strings();
    return showsSuccess() ? strings.ok() : strings.cancel();
}

void LoadStateDialogState::setProcessState(BackupProcessState state) {
    m_state = state;
    Q_EMIT changed();
    build();
}

void LoadStateDialogState::build() {
    QPointer<LoadStateDialogState> self(this);
    // Copied so that the action gets the state of this build even if m_state changes before the
    // timer fires. Two error states set in a row therefore deliver two calls.
    const BackupProcessState state = m_state;
    if (isError(state)) {
        if (m_options.errorAction)
            QTimer::singleShot(0, this, [self, state] {
                if (self)
                    self->m_options.errorAction(state);
            });
    } else if (state == BackupProcessState::success && m_options.successAction) {
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_options.successAction();
        });
    }
}

void LoadStateDialogState::tapButton() {
    if (!showsSuccess()) {
        if (m_options.cancelAction)
            m_options.cancelAction();
        return;
    }
    if (!m_options.analyticsSource.isEmpty())
        BackupDependencies::get().analytics().successDialogOk(m_options.analyticsSource);
    if (m_options.okAction)
        m_options.okAction();
    else
        BackupDependencies::get().widgets().closeTopDialog({});
}

} // namespace backup

#include "moc_load_state_dialog_state.cpp"
