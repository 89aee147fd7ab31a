#pragma once
#include <QCoroTask>
#include <exception>

namespace diary {

// The one message of a change to an entry that failed: why, and where the entry stands. Told
// here, once: the failure is logged, not also shown as the generic failure toast.
struct EntryFailureMessages {
    // The entry could not be saved and is still open with everything in it.
    static QCoro::Task<void> showNotSaved(std::exception_ptr failure);
    // The entry could not be deleted and is still in the diary.
    static QCoro::Task<void> showNotDeleted(std::exception_ptr failure);
};

} // namespace diary
