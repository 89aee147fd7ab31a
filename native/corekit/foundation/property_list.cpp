/*
 * Converts between QVariant trees and XML property lists. Writer and Reader each walk the tree
 * recursively, one call per value, and stop at the first problem, leaving its reason in their
 * error field. The public functions create a fresh Writer or Reader for each call, so no state is
 * shared between calls. They copy the reason out on failure and discard partial output. Both
 * directions use the same nesting limit.
 */
#include "foundation/property_list.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <storage/atomic_file.h>

namespace corekit {

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

bool isIntegerType(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString formatReal(double value) {
    // Spelled out here so that the text matches the names that Reader accepts for these values.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    // Seventeen significant digits are enough for a double to read back exactly; 0.1 is written as
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

QString formatDate(const QDateTime& value) {
    // Converted to UTC first, so the text does not depend on the local zone. Milliseconds are
    // written only when nonzero, which keeps whole seconds in the plain form.
    const QDateTime utc = value.toUTC();
    return utc.time().msec() == 0 ? utc.toString(Qt::ISODate) : utc.toString(Qt::ISODateWithMs);
}

// Streams one value into the given buffer as it walks. After a failure the buffer holds an
// unfinished document, so the result of document decides whether the bytes may be used.
class Writer {
public:
    explicit Writer(QByteArray* out)
        : m_xml(out) {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    bool document(const QVariant& value) {
        m_xml.writeStartDocument();
        m_xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
        m_xml.writeStartElement(QStringLiteral("plist"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        if (!element(value, 0))
            return false;
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        return true;
    }

    // Set where a value is refused; the failure then passes straight up through the callers, so it
    // is not overwritten.
    QString error;

private:
    bool element(const QVariant& value, int depth) {
        // The top value has depth 0, so depth 256 is still accepted and 257 is refused.
        if (depth > kMaxDepth) {
            error = QStringLiteral("nested too deeply");
            return false;
        }
        const int type = value.typeId();
        if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
            // Hash order is unspecified, so a hash is copied into a sorted map first. Equal
            // contents then give the same key order in the output.
            const QVariantMap map = type == QMetaType::QVariantMap ? value.toMap() : [&] {
                QVariantMap sorted;
                const QVariantHash hash = value.toHash();
                for (auto it = hash.begin(); it != hash.end(); ++it)
                    sorted.insert(it.key(), it.value());
                return sorted;
            }();
            m_xml.writeStartElement(QStringLiteral("dict"));
            for (auto it = map.begin(); it != map.end(); ++it) {
                // A dict has no wrapper around its entries: each key element is followed directly
                // by its value, and Reader relies on that pairing.
                m_xml.writeTextElement(QStringLiteral("key"), it.key());
                if (!element(it.value(), depth + 1))
                    return false;
            }
            m_xml.writeEndElement();
            return true;
        }
        if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
            m_xml.writeStartElement(QStringLiteral("array"));
            // toList also turns a string list into a list of variants, so both types share this
            // loop. A string list is therefore read back as a general list.
            for (const QVariant& item : value.toList())
                if (!element(item, depth + 1))
                    return false;
            m_xml.writeEndElement();
            return true;
        }
        switch (type) {
        case QMetaType::QString:
            m_xml.writeTextElement(QStringLiteral("string"), value.toString());
            return true;
        case QMetaType::Bool:
            m_xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            // A float is widened to double first, so 0.1f is written as 0.10000000149011612.
            m_xml.writeTextElement(QStringLiteral("real"), formatReal(value.toDouble()));
            return true;
        case QMetaType::QDateTime:
            if (!value.toDateTime().isValid()) {
                error = QStringLiteral("invalid date");
                return false;
            }
            m_xml.writeTextElement(QStringLiteral("date"), formatDate(value.toDateTime()));
            return true;
        case QMetaType::QByteArray:
            m_xml.writeTextElement(QStringLiteral("data"),
                                   QString::fromLatin1(value.toByteArray().toBase64()));
            return true;
        default:
            break;
        }
        if (isIntegerType(type)) {
            // The 64-bit unsigned types need their own path: 18446744073709551615 would turn into
            // -1 as a signed number. Smaller unsigned types fit in the signed one.
            const bool isUnsigned = type == QMetaType::ULongLong || type == QMetaType::ULong;
            const QString text =
                isUnsigned ? QString::number(value.toULongLong()) : QString::number(value.toLongLong());
            m_xml.writeTextElement(QStringLiteral("integer"), text);
            return true;
        }
        // Reached by unsupported types and by an invalid variant, whose type name is null and is
        // shown as "none". One such value anywhere in the tree fails the whole document.
        error = QStringLiteral("a value of type %1 cannot be kept in a property list")
                    .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "none"));
        return false;
    }

    QXmlStreamWriter m_xml;
};

// Pull parser over one document. The methods agree on a position: element starts on a start tag
// and, when it succeeds, leaves the stream on the matching end tag, so that nextElement can go on
// to the next sibling.
class Reader {
public:
    explicit Reader(const QByteArray& xml)
        : m_xml(xml) {}

    std::optional<QVariant> document() {
        if (!nextElement() || m_xml.name() != QStringLiteral("plist"))
            return fail(QStringLiteral("no plist element"));
        // Steps inside plist. Reaching its end tag straight away means that it holds no value.
        if (!nextElement())
            return fail(QStringLiteral("empty plist"));
        auto value = element(0);
        if (!value)
            return std::nullopt;
        // Nothing may follow the one value but the end of the plist element.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return fail(QStringLiteral("more than one top-level value"));
        }
        // atEnd is also true after a parse error, so a truncated or malformed tail leaves the loop
        // above quietly and is caught here.
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return value;
    }

    QString error;

private:
    std::nullopt_t fail(const QString& why) {
        // The first reason is kept while outer levels fail in turn. An XML error takes precedence
        // over the caller's wording, as it is the underlying cause.
        if (error.isEmpty())
            error = m_xml.hasError() ? m_xml.errorString() : why;
        return std::nullopt;
    }

    // Moves to the next start element; false at an end element or the end of input.
    bool nextElement() {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            // Stray text stops the walk on a characters token, not on an end tag. The isEndElement
            // checks after the dict and array loops use that difference to reject it; comments and
            // white space are skipped.
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                return false;
        }
        return false;
    }

    std::optional<QString> text() {
        // Consumes through the end tag. A nested element raises a stream error, so leaf values
        // cannot contain markup.
        const QString value = m_xml.readElementText();
        if (m_xml.hasError())
            return fail(QStringLiteral("bad text"));
        return value;
    }

    // Reads the element the reader stands on, up to and including its end.
    std::optional<QVariant> element(int depth) {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        const QString name = m_xml.name().toString();
        if (name == QStringLiteral("dict")) {
            QVariantMap map;
            // Each round takes a key and then its value: for key "a" followed by integer 1, text
            // reads "a", nextElement moves to integer, and the recursive call returns 1.
            while (nextElement()) {
                if (m_xml.name() != QStringLiteral("key"))
                    return fail(QStringLiteral("dictionary entry without key"));
                auto key = text();
                if (!key)
                    return std::nullopt;
                if (!nextElement())
                    return fail(QStringLiteral("key without value"));
                auto value = element(depth + 1);
                if (!value)
                    return std::nullopt;
                // With a repeated key the later value replaces the earlier one.
                map.insert(*key, *value);
            }
            // The loop also ends on stray text or at the end of input; only the dict's own end tag
            // completes it.
            if (!m_xml.isEndElement())
                return fail(QStringLiteral("bad dictionary"));
            return QVariant(map);
        }
        if (name == QStringLiteral("array")) {
            QVariantList list;
            while (nextElement()) {
                auto value = element(depth + 1);
                if (!value)
                    return std::nullopt;
                list.append(*value);
            }
            if (!m_xml.isEndElement())
                return fail(QStringLiteral("bad array"));
            return QVariant(list);
        }
        if (name == QStringLiteral("true") || name == QStringLiteral("false")) {
            // Reading the empty body moves past the element's end tag. Left unread, that tag would
            // look to nextElement like the end of the enclosing dict or array.
            auto body = text();
            if (!body || !body->trimmed().isEmpty())
                return fail(QStringLiteral("bad boolean"));
            return QVariant(name == QStringLiteral("true"));
        }
        // The remaining kinds are plain text, so the body is read before the name is examined.
        auto body = text();
        if (!body)
            return std::nullopt;
        const QString trimmed = body->trimmed();
        // Text keeps its outer white space; the kinds below use the trimmed form.
        if (name == QStringLiteral("string"))
            return QVariant(*body);
        if (name == QStringLiteral("integer")) {
            bool ok = false;
            // Signed is tried first, so ordinary numbers come back as qint64 whatever integer type
            // was written. Only values above the signed range reach the unsigned attempt:
            // 9223372036854775808 fails here and is returned as quint64.
            const qint64 value = trimmed.toLongLong(&ok);
            if (ok)
                return QVariant(value);
            const quint64 big = trimmed.toULongLong(&ok);
            if (ok)
                return QVariant(big);
            return fail(QStringLiteral("bad integer"));
        }
        if (name == QStringLiteral("real")) {
            // Compared in lower case, and with more spellings of infinity than Writer produces.
            const QString lower = trimmed.toLower();
            if (lower == QStringLiteral("nan"))
                return QVariant(std::nan(""));
            if (lower == QStringLiteral("+infinity") || lower == QStringLiteral("inf") ||
                lower == QStringLiteral("+inf") || lower == QStringLiteral("infinity"))
                return QVariant(HUGE_VAL);
            if (lower == QStringLiteral("-infinity") || lower == QStringLiteral("-inf"))
                return QVariant(-HUGE_VAL);
            bool ok = false;
            const double value = trimmed.toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("bad real"));
            return QVariant(value);
        }
        if (name == QStringLiteral("date")) {
            QDateTime value = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
            if (!value.isValid())
                return fail(QStringLiteral("bad date"));
            // Normalised to UTC: "2024-05-01T12:00:00+02:00" becomes 10:00 UTC. A text without a
            // zone is taken as local time before the conversion.
            return QVariant(value.toUTC());
        }
        if (name == QStringLiteral("data")) {
            // The strict option turns an invalid character into a failure, where the default would
            // skip it and return altered bytes.
            auto decoded =
                QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(QStringLiteral("bad data"));
            return QVariant(*decoded);
        }
        return fail(QStringLiteral("unknown element ") + name);
    }

    QXmlStreamReader m_xml;
};

} // namespace

std::optional<QVariant> PropertyList::read(const QByteArray& xml, QString* error) {
    Reader reader(xml);
    auto value = reader.document();
    // The caller's error text is touched only on failure, so success does not clear an earlier
    // message.
    if (!value && error)
        *error = reader.error;
    return value;
}

std::optional<QVariant> PropertyList::readFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return read(file.readAll(), error);
}

std::optional<QByteArray> PropertyList::write(const QVariant& value, QString* error) {
    QByteArray out;
    Writer writer(&out);
    if (!writer.document(value)) {
        if (error)
            *error = writer.error;
        return std::nullopt;
    }
    return out;
}

bool PropertyList::writeFile(const QString& path, const QVariant& value, QString* error) {
    // The value is converted completely before the file is touched, so one that cannot be
    // represented leaves an existing file as it was.
    auto bytes = write(value, error);
    if (!bytes)
        return false;
    // Our own files are private to the user.
    if (const QString why = platform::writeFileAtomically(path, *bytes, 0600); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool PropertyList::isPropertyListValue(const QVariant& value) {
    // Runs the real writer into a throwaway buffer, so the answer agrees with write by
    // construction. It costs as much as writing the value.
    QByteArray out;
    Writer writer(&out);
    return writer.document(value);
}

} // namespace corekit
