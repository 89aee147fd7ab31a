#pragma once
#include <backup/logic/base/backup_process_state.h>

#include <QObject>
#include <QString>
#include <functional>

namespace backup {

// The progress dialog's state: it follows the process state and turns into the success layout
// or hands an error to its error action.
class LoadStateDialogState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int processState READ processStateIndex NOTIFY changed)
    Q_PROPERTY(bool showsSuccess READ showsSuccess NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool positiveButton READ showsSuccess NOTIFY changed)
public:
    struct Options {
        QString text;
        std::function<void()> cancelAction;
        std::function<void(BackupProcessState)> errorAction;
        std::function<void()> successAction;
        // None: OK closes the dialog.
        std::function<void()> okAction;
        bool successLayout = true;
        QString analyticsSource;
    };

    explicit LoadStateDialogState(Options options, BackupProcessState state = BackupProcessState::inProgress,
                                  QObject* parent = nullptr);

    BackupProcessState processState() const { return m_state; }
    int processStateIndex() const { return indexOf(m_state); }
    bool showsSuccess() const;
    QString text() const;
    QString buttonText() const;

    // Builds the dialog again for a state: an error goes to the error action, success to the
    // success action, each after the current frame.
    void setProcessState(BackupProcessState state);
    // The dialog's one button: OK in the success layout, Cancel otherwise.
    Q_INVOKABLE void tapButton();

Q_SIGNALS:
    void changed();

private:
    void build();

    Options m_options;
    BackupProcessState m_state;
};

} // namespace backup
