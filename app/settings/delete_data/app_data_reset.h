#pragma once
#include <QCoroTask>

namespace diary {

class ModelScope;

// Takes the app back to a new installation's state: the PIN leaves the secure store first (when
// it cannot, the task fails and nothing has changed), then the backup engine stops, the
// reminders are cancelled at the host, the preferences, the entries, the photos and thumbnails
// and the old logs go, and the models that keep values in memory read the empty store again.
// The routes are left to the caller.
QCoro::Task<void> resetAppData(ModelScope& models);

// Deletes every log file but the one this start writes, and empties that one.
void clearLogFiles();

} // namespace diary
