#include "error_sink.h"

#include "errors.h"

#include <cstdio>

namespace platform {
namespace {

// A failure reported on the side is an expected condition: one line says it. Only an
// unhandled one carries its stack trace.
void printToStderr(const ErrorReport& report)
{
    if (report.unhandled)
        std::fprintf(stderr, "Unhandled error: %s\n%s", report.message.c_str(), report.stackTrace.c_str());
    else
        std::fprintf(stderr, "%s\n", report.message.c_str());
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
