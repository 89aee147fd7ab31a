#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The delete-data screen's two destructive actions, each behind its confirmation: wiping the
// diary from this device (back to the welcome screen) and deleting the backup in the cloud
// container under the backup engine's progress dialog.
class DeleteDataScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void deleteFromPhoneTapped();
    Q_INVOKABLE void deleteBackupTapped();
    // The phone-data dialog's Delete: the dialog stays open while the app is reset.
    Q_INVOKABLE void resetApp();
    // The reset was refused before anything changed (a keyring that could not drop the PIN).
    void resetFailed() { m_resetting = false; }

private:
    bool m_resetting = false;
};

} // namespace diary
