#pragma once
#include <QCoroTask>

namespace diary {

class ModelScope;

// After a save: the streak screen (once a day) or the congratulation dialog (once), unless
// the "Show streak dialog" switch is off. True when something was shown; completes once
// it has been closed.
QCoro::Task<bool> showStreakScreenOrDialogIfNeeded(ModelScope& context);

} // namespace diary
