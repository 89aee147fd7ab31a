/*
 * Turns stack-trace text into StackFrame values and prints those frames again as text.
 * parseStackTrace handles each line on its own and keeps the order of the trace. A line that fits
 * no known form is kept whole as the member, so only blank lines are dropped.
 */
#include "stack_trace_parser.h"

#include <QRegularExpression>
#include <QUrl>

namespace diary {

QString StackFrame::uri() const {
    if (source.isEmpty())
        return QStringLiteral("unknown");
    return source.startsWith(u'/') ? QUrl::fromLocalFile(source).toString() : source;
}

QString StackFrame::location() const {
    QString text = source.isEmpty() ? QStringLiteral("unknown") : source;
    // The column is printed only after a line number, so a column alone does not show.
    if (line) {
        text += u' ' + QString::number(*line);
        if (column)
            text += u':' + QString::number(*column);
    }
    return text;
}

QString StackFrame::toString() const {
    return location() + QStringLiteral(" in ") + (member.isEmpty() ? QStringLiteral("empty") : member);
}

QList<StackFrame> parseStackTrace(const QString& trace) {
    // "#3 name (/path/file.cpp:42)"; the source part is missing where debug info is.
    static const QRegularExpression framePattern(QStringLiteral(R"(^#\d+ ?(.*?)(?: \((.+):(\d+)\))?$)"));
    QList<StackFrame> frames;
    const QStringList lines = trace.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString text = raw.trimmed();
        // SkipEmptyParts leaves lines made of spaces or a lone carriage return; trimming empties
        // them.
        if (text.isEmpty())
            continue;
        const auto match = framePattern.match(text);
        StackFrame frame;
        // "libApp.so+0x1f2a": a frame known only by module and offset, which addr2line resolves.
        static const QRegularExpression moduleOffset(QStringLiteral(R"(^#\d+ ?(\S+\+0x[0-9a-fA-F]+)$)"));
        // Tested before the general result, since framePattern matches this form too and would put
        // the module and offset into the member.
        if (const auto m = moduleOffset.match(text); m.hasMatch()) {
            frame.source = m.captured(1);
        } else if (!match.hasMatch()) {
            frame.member = text;
        } else {
            frame.member = match.captured(1).trimmed();
            frame.source = match.captured(2);
            if (match.hasCaptured(3)) {
                const int line = match.captured(3).toInt();
                // toInt gives 0 for a number too large for int, so such a line stays unset, as
                // does a written 0.
                if (line > 0)
                    frame.line = line;
            }
        }
        frames << frame;
    }
    return frames;
}

} // namespace diary
