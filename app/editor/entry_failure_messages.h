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
    // The entry screen could not be made for the entry, which is still stored as it was. Names
    // the fault in a few words, never a piece of the entry's text.
    static QCoro::Task<void> showNotOpened(std::exception_ptr failure);
};

} // namespace diary
