#include "error_sink.h"

#include "errors.h"

#include <cstdio>

namespace platform {
namespace {

void printToStderr(const ErrorReport& report)
{
    std::fprintf(stderr, "%s error: %s\n%s", report.unhandled ? "Unhandled" : "Reported", report.message.c_str(),
                 report.stackTrace.c_str());
}

ErrorSink& sink()
{
    static ErrorSink s = printToStderr;
    return s;
}

bool& reporting()
{
    static bool busy = false;
    return busy;
}

} // namespace

void setErrorSink(ErrorSink s) { sink() = s ? std::move(s) : ErrorSink(printToStderr); }

void resetErrorSink() { sink() = printToStderr; }

void reportError(std::exception_ptr error, bool unhandled)
{
    ErrorReport report;
    report.error = error;
    report.message = describe(error);
    report.unhandled = unhandled;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        report.stackTrace = e.stackTrace();
    } catch (...) {
        report.stackTrace = currentStackTrace(1);
    }
    // A sink that fails while reporting must not report itself again.
    if (reporting()) {
        printToStderr(report);
        return;
    }
    reporting() = true;
    try {
        sink()(report);
    } catch (...) {
        printToStderr(report);
    }
    reporting() = false;
}

} // namespace platform
