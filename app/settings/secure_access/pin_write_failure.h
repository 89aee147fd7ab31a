#pragma once
#include <QCoroTask>
#include <exception>

namespace diary {

// Tells the user that a new PIN could not be stored. A locked keyring and a keyring that does
// not answer each get their own message, which says so and that the PIN was not set or not
// changed (its cause goes to the log); any other failure is reported as every failure is.
QCoro::Task<void> reportPinNotStored(std::exception_ptr failure);

// The same for a removal of the PIN or a wipe of the diary that the keyring stopped before
// anything changed: its message says that nothing was changed.
QCoro::Task<void> reportNothingChanged(std::exception_ptr failure);

} // namespace diary
