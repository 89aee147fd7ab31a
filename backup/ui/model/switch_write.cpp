/*
 * Waits for a switch's write and, if it fails, rolls the switch and its key back before passing
 * the failure on.
 */
#include "switch_write.h"

#include <backup/logic/base/backup_preferences.h>

namespace backup {

QCoro::Task<void> followSwitchWrite(QCoro::Task<void> write, QString key, bool before,
                                    std::function<bool()> goBack) {
    // Kept for later because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (goBack()) {
        auto undo = preferences::setBool(key, before);
        try {
            co_await std::move(undo);
        } catch (...) {
            // The same cause as the write's failure, which is reported.
        }
    }
    std::rethrow_exception(failure);
}

} // namespace backup
