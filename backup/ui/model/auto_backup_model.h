#pragma once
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

Q_SIGNALS:
    void changed();

private:
    bool m_enabled = false;
};

} // namespace backup
