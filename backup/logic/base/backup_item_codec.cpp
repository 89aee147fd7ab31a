#include "backup_item_codec.h"

#include <json/json_reader.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>
#include <iterator>
#include <optional>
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

// Where a read of the entries file ended: a broken text counts first, then the first element
// that is no map or that the builder rejects.
void raiseFault(const platform::JsonListRead& read) {
    switch (read.outcome) {
    case platform::JsonListRead::read:
        return;
    case platform::JsonListRead::notAList:
        throw BackupFormatError("FormatException: the entries file is not a list");
    case platform::JsonListRead::elementNotAnObject:
        throw BackupFormatError("TypeError: an element of the entries file is not a map");
    case platform::JsonListRead::elementRejected:
        std::rethrow_exception(read.rejection);
    }
}

bool startsAList(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '[';
}

// Parts of a long list read side by side. Every part is read whole, as the text would be, so
// the parts tell the text's fault as one read of it would: none is read twice. False when the
// text is not read in parts; throws JsonError for a broken text.
std::optional<platform::JsonListRead> readInParts(std::string_view text, const BackupItemBuilder& builder,
                                                  BackupItemList& items) {
    const std::size_t threads = std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
    if (!builder.buildsOnAnyThread() || text.size() < partedReadBytes || threads < 2 || !startsAList(text))
        return std::nullopt;
    const std::vector<std::size_t> cuts = elementCuts(text, threads);
    if (cuts.empty())
        return std::nullopt;
    struct Part {
        BackupItemList items;
        platform::JsonListRead read;
        std::exception_ptr broken;
    };
    // Part k: its elements between brackets, so that each reads as a list of its own.
    const auto readPart = [&](std::size_t k, Part& out) {
        const std::size_t from = k == 0 ? 0 : cuts[k - 1] + 1;
        const std::size_t to = k == cuts.size() ? text.size() : cuts[k];
        std::string part;
        part.reserve(to - from + 2);
        if (k > 0)
            part += '[';
        part.append(text.substr(from, to - from));
        if (k < cuts.size())
            part += ']';
        try {
            out.read = platform::readJsonObjectList(part, [&](nlohmann::ordered_json& element) {
                out.items.push_back(builder.fromMap(element));
            });
            // Each part lies between elements: an empty one stands on a stray comma.
            if (out.read.elements == 0)
                throw platform::JsonError("a stray comma in the list");
        } catch (const platform::JsonError&) {
            out.broken = std::current_exception();
        }
    };
    std::vector<Part> parts(cuts.size() + 1);
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < parts.size(); ++k)
        others.push_back(std::async(std::launch::async, readPart, k, std::ref(parts[k])));
    readPart(0, parts[0]);
    for (std::future<void>& other : others)
        other.get();
    for (const Part& part : parts)
        if (part.broken)
            std::rethrow_exception(part.broken);
    for (const Part& part : parts)
        if (part.read.outcome != platform::JsonListRead::read)
            return part.read;
    for (Part& part : parts)
        items.insert(items.end(), std::make_move_iterator(part.items.begin()),
                     std::make_move_iterator(part.items.end()));
    return platform::JsonListRead{};
}

} // namespace

BackupItemList BackupItemCodec::decode(const QByteArray& bytes, const BackupItemBuilder& builder) {
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    // Each element is built on its own, handed to the builder and dropped before the next one
    // is read (a large backup is far larger as a whole JSON tree than as items); a long file is
    // read in parts side by side. A text past the reader's limits is broken like any other.
    BackupItemList items;
    platform::JsonListRead read;
    try {
        if (const auto parted = readInParts(text, builder, items)) {
            read = *parted;
        } else {
            read = platform::readJsonObjectList(
                text, [&](nlohmann::ordered_json& element) { items.push_back(builder.fromMap(element)); });
        }
    } catch (const platform::JsonError& e) {
        throw BackupFormatError(std::string("FormatException: ") + e.what());
    }
    raiseFault(read);
    return items;
}

} // namespace backup
