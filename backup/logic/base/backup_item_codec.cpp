#include "backup_item_codec.h"

#include "json_element_reader.h"

#include <nlohmann/json.hpp>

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

BackupItemList BackupItemCodec::decode(const QByteArray& bytes, const BackupItemBuilder& builder) {
    using json = nlohmann::ordered_json;
    // A well-formed file of elements the builder takes is read by the fast reader; anything
    // else is read again below, for the library's own values and the faults in their order.
    {
        BackupItemList items;
        const auto add = [&](json& element) { items.push_back(builder.fromMap(element)); };
        if (readJsonObjectArray(std::string_view(bytes.constData(), std::size_t(bytes.size())), add))
            return items;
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
