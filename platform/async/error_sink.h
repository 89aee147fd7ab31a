#pragma once
#include "platform_export.h"

#include <exception>
#include <functional>
#include <string>

namespace platform {

// A failure that nothing else caught, or one reported on the side.
struct ErrorReport {
    std::exception_ptr error;
    std::string message;
    std::string stackTrace;
    bool unhandled = true;
};

using ErrorSink = std::function<void(const ErrorReport&)>;

// The one process-wide sink. Until the app installs its own, reports go to stderr.
PLATFORM_EXPORT void setErrorSink(ErrorSink sink);
PLATFORM_EXPORT void resetErrorSink();

// Builds a report (stack trace from the error when it carries one, else from here)
// and hands it to the sink. A throwing sink is contained here.
PLATFORM_EXPORT void reportError(std::exception_ptr error, bool unhandled = true);

} // namespace platform
