#include "errors.h"

#include <boost/stacktrace.hpp>
#include <sstream>

namespace platform {

std::string currentStackTrace(int skipFrames)
{
    // Skip this function and boost's own frame.
    const boost::stacktrace::stacktrace trace(static_cast<std::size_t>(skipFrames) + 1, 64);
    std::ostringstream out;
    int index = 0;
    for (const auto& frame : trace) {
        out << '#' << index++ << ' ' << frame.name();
        if (!frame.source_file().empty())
            out << " (" << frame.source_file() << ':' << frame.source_line() << ')';
        out << '\n';
    }
    return out.str();
}

Exception::Exception(const std::string& message)
    : std::runtime_error(message)
    , m_stackTrace(currentStackTrace(1))
{
}

std::string describe(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace platform
