#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace diary {

// One frame of a stack trace, innermost first.
struct StackFrame {
    QString source; // file path, or "module+0xoffset", as written in the trace; empty when unknown
    std::optional<int> line;
    std::optional<int> column;
    QString member; // function; empty when unknown

    // A file path as a URI ("file:///…"), another source as written, or "unknown".
    QString uri() const;
    // "path 12:3", "path 12", "path", or "unknown".
    QString location() const;
    // "<location> in <member>", the member "empty" when unknown
    QString toString() const;
};

// Splits our stack-trace text into frames: one line per frame, "#0 member",
// "#0 member (file:line)" or "#0 module+0xoffset".
QList<StackFrame> parseStackTrace(const QString& trace);

} // namespace diary
