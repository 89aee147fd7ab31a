#include "errors.h"

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <sstream>

namespace platform {
namespace {

// A frame's function from the dynamic symbol table (hence -rdynamic), else its module and
// offset, which `addr2line -e <module> <offset>` resolves later. No process is started here:
// every Exception takes a trace, and asking addr2line for each frame's name, file and line
// cost about a second per throw.
void describeFrame(std::ostream& out, const void* address)
{
    Dl_info info{};
    if (::dladdr(const_cast<void*>(address), &info) == 0) {
        out << address;
        return;
    }
    if (info.dli_sname) {
        out << boost::core::demangle(info.dli_sname);
        return;
    }
    if (info.dli_fname && info.dli_fbase) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        out << (slash ? slash + 1 : info.dli_fname) << "+0x" << std::hex
            << (reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase))
            << std::dec;
        return;
    }
    out << address;
}

} // namespace

std::string currentStackTrace(int skipFrames)
{
    // Skip this function and boost's own frame.
    const boost::stacktrace::stacktrace trace(static_cast<std::size_t>(skipFrames) + 1, 64);
    std::ostringstream out;
    int index = 0;
    for (const auto& frame : trace) {
        out << '#' << index++ << ' ';
        describeFrame(out, frame.address());
        out << '\n';
    }
    return out.str();
}

Exception::Exception(const std::string& message)
    : std::runtime_error(message)
    , m_stackTrace(currentStackTrace(1))
{
}

Exception::Exception(const std::string& message, WithoutTrace)
    : std::runtime_error(message) {}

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
