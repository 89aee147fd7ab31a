#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The completed-streak dialog: marks the congratulation shown as it opens, however it is
// closed; "Claim" closes it and opens the themes.
class CongratulationStreakDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void opened();
    Q_INVOKABLE void claimTapped();

private:
    bool m_opened = false;
    bool m_claimed = false;
};

} // namespace diary
