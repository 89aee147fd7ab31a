#include "backup_item_codec.h"

#include "json_element_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace backup {

QByteArray BackupItemCodec::encode(const BackupItemList& items) {
    QByteArray bytes;
    encode(items, [&bytes](std::string_view piece) { bytes.append(piece.data(), qsizetype(piece.size())); });
    return bytes;
}

void BackupItemCodec::encode(const BackupItemList& items,
                             const std::function<void(std::string_view)>& write) {
    // A compact JSON array is its elements' own compact texts between brackets, comma-separated.
    write("[");
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            write(",");
        first = false;
        write(item->toMap().dump());
    }
    write("]");
}

namespace {

// Below this a file is read in one part: starting threads would cost more than they save.
constexpr std::size_t partedReadBytes = 1 << 20;

// The offsets of the commas between the elements of the array `text` nearest after each of
// `parts - 1` evenly spaced points; fewer when the text is no plain array.
std::vector<std::size_t> elementCuts(std::string_view text, std::size_t parts) {
    std::vector<std::size_t> cuts;
    std::size_t next = text.size() / parts;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size() && cuts.size() + 1 < parts; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 1 && i >= next) {
            cuts.push_back(i);
            next = i + text.size() / parts;
        }
    }
    return cuts;
}

// The fast reader over parts of a long file side by side; false when a part fails, and the
// whole text is then read as one for the faults in their order.
bool readInParts(std::string_view text, const BackupItemBuilder& builder, BackupItemList& items) {
    const std::size_t threads = std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
    if (!builder.buildsOnAnyThread() || text.size() < partedReadBytes || threads < 2)
        return false;
    const std::vector<std::size_t> cuts = elementCuts(text, threads);
    if (cuts.empty())
        return false;
    // Part k: its elements between brackets, so that each reads as an array of its own.
    const auto readPart = [&](std::size_t k, BackupItemList& out) {
        const std::size_t from = k == 0 ? 0 : cuts[k - 1] + 1;
        const std::size_t to = k == cuts.size() ? text.size() : cuts[k];
        std::string part;
        part.reserve(to - from + 2);
        if (k > 0)
            part += '[';
        part.append(text.substr(from, to - from));
        if (k < cuts.size())
            part += ']';
        const bool read = readJsonObjectArray(
            part, [&](nlohmann::ordered_json& element) { out.push_back(builder.fromMap(element)); });
        // Each part lies between elements: an empty one stands on a stray comma.
        return read && !out.empty();
    };
    std::vector<BackupItemList> parts(cuts.size() + 1);
    std::vector<std::future<bool>> others;
    for (std::size_t k = 1; k < parts.size(); ++k)
        others.push_back(std::async(std::launch::async, readPart, k, std::ref(parts[k])));
    bool ok = readPart(0, parts[0]);
    for (std::future<bool>& other : others)
        ok = other.get() && ok;
    if (!ok)
        return false;
    for (BackupItemList& part : parts)
        items.insert(items.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    return true;
}

} // namespace

BackupItemList BackupItemCodec::decode(const QByteArray& bytes, const BackupItemBuilder& builder) {
    using json = nlohmann::ordered_json;
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    // A well-formed file of elements the builder takes is read by the fast reader (a long one
    // in parts side by side); anything else is read again below, for the library's own values
    // and the faults in their order.
    {
        BackupItemList items;
        if (readInParts(text, builder, items))
            return items;
        items.clear();
        const auto add = [&](json& element) { items.push_back(builder.fromMap(element)); };
        std::exception_ptr rejected;
        if (readJsonObjectArray(text, add, rejected)) {
            // The text is whole: its first rejected element is the fault, found in one read.
            if (rejected)
                std::rethrow_exception(rejected);
            return items;
        }
    }
    // A large backup is far larger as a whole JSON tree than as items: each element is built
    // on its own, handed to the builder and dropped before the next one is read. The first
    // fault is kept and the rest only checked, so a broken text still wins over a bad element.
    BackupItemList items;
    std::exception_ptr fault;
    bool rootIsList = false;
    const json::parser_callback_t onEvent = [&](int depth, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        if (depth == 0) {
            if (event == Event::array_start)
                rootIsList = true;
            else if ((event == Event::object_start || event == Event::value) && !fault)
                fault = std::make_exception_ptr(
                    BackupFormatError("FormatException: the entries file is not a list"));
            return true;
        }
        if (depth > 1)
            return true;
        if (!rootIsList || fault)
            return false;
        switch (event) {
        case Event::object_start:
            return true;
        case Event::object_end:
            try {
                items.push_back(builder.fromMap(parsed));
            } catch (...) {
                fault = std::current_exception();
            }
            return false;
        case Event::array_start:
        case Event::value:
            fault = std::make_exception_ptr(
                BackupFormatError("TypeError: an element of the entries file is not a map"));
            return false;
        default:
            return false;
        }
    };
    try {
        json::parse(bytes.constBegin(), bytes.constEnd(), onEvent);
    } catch (const nlohmann::json::exception& e) {
        throw BackupFormatError(std::string("FormatException: ") + e.what());
    }
    if (fault)
        std::rethrow_exception(fault);
    return items;
}

} // namespace backup
