#pragma once
#include <exception>

namespace platform {

// Mixed into an exception whose own message the user has already been shown (a banner, a
// dialog): it is still reported, but no generic failure message repeats it.
class ShownFailure {
public:
    virtual ~ShownFailure() = default;
};

inline bool wasShown(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ShownFailure&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace platform
