#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace diary {

// "/welcome": the start of the onboarding, the way to a restore, and the back gesture, which
// never pops this screen but asks the host for its exit screen.
class WelcomeScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // The page is shown: the ads stop (only here, not on a return to it).
    Q_INVOKABLE void opened();
    Q_INVOKABLE void getStartedTapped();
    Q_INVOKABLE void logInTapped();

private:
    bool m_opened = false;
};

} // namespace diary
