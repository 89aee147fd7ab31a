/*
 * Answers a sign-in at once, inside the call itself, as signed in; signing out has nothing to do
 * and completes immediately.
 */
#include "auth_observer.h"

namespace backup {

QString AuthStatus::toString() const {
    return QStringLiteral("AuthStatus(isSignedIn = %1)")
        .arg(isSignedIn ? QStringLiteral("true") : QStringLiteral("false"));
}

void ICloudAuthObserver::signIn(StatusCallback onAuthStatusReceived) {
    // Calling an empty std::function would throw.
    if (onAuthStatusReceived)
        onAuthStatusReceived(AuthStatus{true});
}

QCoro::Task<void> ICloudAuthObserver::signOut() {
    co_return;
}

} // namespace backup
