#pragma once
#include <QCoroTask>
#include <async/errors.h>

namespace diary {

class ModelScope;

// The entries could not be cleared: nothing of the diary was deleted. `cause()` is the store's
// failure.
class ResetNotDoneError : public platform::Exception {
public:
    explicit ResetNotDoneError(std::exception_ptr cause);
    const std::exception_ptr& cause() const { return m_cause; }

private:
    std::exception_ptr m_cause;
};

// Takes the app back to a new installation's state: the keyring is checked first (when it cannot
// drop the PIN, the task fails with its SecureStoreError and nothing has changed), the backup
// engine stops, the entries go (when they cannot, ResetNotDoneError and nothing else has changed)
// with their photos and thumbnails, then the reminders, the PIN, the preferences, the settings and
// the old logs, and the models that keep values in memory read the empty store again. A step after
// the entries that fails does not stop the ones after it; the first such failure is thrown at the
// end. The routes are left to the caller.
QCoro::Task<void> resetAppData(ModelScope& models);

// Deletes every log file but the one this start writes, and empties that one.
void clearLogFiles();

} // namespace diary
