#pragma once
#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace diary {

enum class FieldKind { missing, null, integer, real, text, list, map, other };

// One record to read by key: a backup map or a database row. The readers of entries and
// stickers check every value's kind through it, so both forms follow the same rules.
class FieldSource {
public:
    virtual ~FieldSource() = default;
    virtual FieldKind kind(const char* key) const = 0;
    // Only called after `kind` answered the matching kind.
    virtual qint64 integer(const char* key) const = 0;
    virtual double real(const char* key) const = 0;
    virtual QString text(const char* key) const = 0;
    // The text's bytes, when the source holds it as UTF-8 (none otherwise); valid while
    // the source is. Only after `kind` answered text.
    virtual std::optional<std::string_view> utf8(const char* key) const { return std::nullopt; }

    // Each throws TypeError when the key is missing or holds another kind.
    qint64 requireInteger(const char* key) const;
    double requireReal(const char* key) const;
    QString requireText(const char* key) const;
    // The same in UTF-8: the bytes as they are when they are the text's exact form.
    QByteArray requireUtf8Text(const char* key) const;
    // Missing or null reads as the fallback.
    QString optionalText(const char* key) const;
    qint64 optionalInteger(const char* key, qint64 fallback) const;
};

class JsonFieldSource : public FieldSource {
public:
    // Throws TypeError when `map` is not an object.
    explicit JsonFieldSource(const nlohmann::ordered_json& map);

    FieldKind kind(const char* key) const override;
    qint64 integer(const char* key) const override;
    double real(const char* key) const override;
    QString text(const char* key) const override;
    std::optional<std::string_view> utf8(const char* key) const override;

    const nlohmann::ordered_json* find(const char* key) const;

private:
    const nlohmann::ordered_json& m_map;
};

} // namespace diary
