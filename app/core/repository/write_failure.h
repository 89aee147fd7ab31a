#pragma once
#include <QString>
#include <exception>

namespace diary {

// Why a write of the user's data failed, as the user is told: a full disk by name (the entry
// store's "database or disk is full", a settings file or a photo with no room left), else the
// store's own words.
struct WriteFailure {
    static bool isDiskFull(const std::exception_ptr& error);
    // "the disk is full (database or disk is full)", or the failure's text.
    static QString cause(const std::exception_ptr& error);
};

} // namespace diary
