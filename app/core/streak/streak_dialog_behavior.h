#pragma once

namespace diary {

// What to show after a save.
enum class StreakDialogBehavior { showStreakScreen, showCongratulationsDialog, doNothing };

} // namespace diary
