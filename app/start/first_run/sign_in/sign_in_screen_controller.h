#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace diary {

// "/sign_in": signs in to the cloud container and restores its newest backup (or, when it
// holds none, uploads the diary as the first one), then opens "/main" with "Welcome back".
// A failed restore shows its error and leaves the user here to retry or go back.
class SignInScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void opened();
    Q_INVOKABLE void removed() { m_shown = false; }
    Q_INVOKABLE void restoreTapped();
    // The header's back button (the gesture pops without the event).
    Q_INVOKABLE void backTapped();

private:
    static QCoro::Task<void> signInAndConfigure(QPointer<SignInScreenController> self);
    static QCoro::Task<void> finishSetup(QPointer<SignInScreenController> self);

    bool m_opened = false;
    bool m_shown = true;
    int m_routeId = 0;
};

} // namespace diary
