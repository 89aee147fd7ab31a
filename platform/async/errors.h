#pragma once
#include "platform_export.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace platform {

// The stack trace of the point where it is called, one frame per line.
PLATFORM_EXPORT std::string currentStackTrace(int skipFrames = 0);

// Base of the errors we throw ourselves: keeps the stack trace of the throw site,
// which is lost by the time a coroutine rethrows it.
class PLATFORM_EXPORT Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    const std::string& stackTrace() const { return m_stackTrace; }

protected:
    // For an error the caller expects and handles (a faulty stored value): taking a trace costs
    // far more than the throw, and thousands may be thrown in one read.
    struct WithoutTrace {};
    Exception(const std::string& message, WithoutTrace);

private:
    std::string m_stackTrace;
};

// The text of any exception, for reports and logs.
PLATFORM_EXPORT std::string describe(const std::exception_ptr& error);

} // namespace platform
