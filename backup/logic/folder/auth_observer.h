#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>

namespace backup {

struct AuthStatus {
    bool isSignedIn = false;
    QString toString() const;
    bool operator==(const AuthStatus&) const = default;
};

// The engine's sign-in observer.
class AuthObserver {
public:
    using StatusCallback = std::function<void(AuthStatus)>;
    virtual ~AuthObserver() = default;
    virtual void signIn(StatusCallback onAuthStatusReceived = {}) = 0;
    virtual QCoro::Task<void> signOut() = 0;
};

// The cloud container needs no account: always signed in.
class ICloudAuthObserver : public AuthObserver {
public:
    void signIn(StatusCallback onAuthStatusReceived = {}) override;
    QCoro::Task<void> signOut() override;
};

} // namespace backup
