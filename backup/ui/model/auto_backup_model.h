#pragma once
#include <QCoroTask>
#include <QObject>

namespace backup {

// The automatic-backup switch, off until `init`.
class AutoBackupModel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* enabledKey = "autoBackupEnabled";

    using QObject::QObject;

    bool isAutoBackupEnabled() const { return m_enabled; }
    // Reads the stored switch (off when missing).
    void init();
    // Sets the switch at once and notifies; completes when it is stored. When it cannot be, the
    // switch goes back to the stored value and notifies again, and the task fails.
    QCoro::Task<void> setAutoBackupEnabled(bool value);

Q_SIGNALS:
    void changed();

private:
    bool m_enabled = false;
};

} // namespace backup
