#include "backup_item_codec.h"

namespace backup {

QByteArray BackupItemCodec::encode(const BackupItemList& items) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : items)
        list.push_back(item->toMap());
    const std::string text = list.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

BackupItemList BackupItemCodec::decode(const QByteArray& bytes, const BackupItemBuilder& builder) {
    nlohmann::ordered_json list;
    try {
        list = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw BackupFormatError(std::string("FormatException: ") + e.what());
    }
    if (!list.is_array())
        throw BackupFormatError("FormatException: the entries file is not a list");
    BackupItemList items;
    items.reserve(list.size());
    for (const auto& element : list) {
        if (!element.is_object())
            throw BackupFormatError("TypeError: an element of the entries file is not a map");
        items.push_back(builder.fromMap(element));
    }
    return items;
}

} // namespace backup
