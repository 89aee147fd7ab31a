#pragma once
#include <QCborMap>
#include <QString>
#include <optional>

namespace diary {

// One usage event: a name and, for events that carry any, a parameter map whose keys
// keep their insertion order on the wire.
class AnalyticsEvent {
public:
    explicit AnalyticsEvent(QString name, std::optional<QCborMap> params = std::nullopt)
        : m_name(std::move(name))
        , m_params(std::move(params)) {}

    const QString& name() const { return m_name; }
    const std::optional<QCborMap>& params() const { return m_params; }

    // "NoteOpen {from = diary}"; the bare name when there are no parameters.
    QString toString() const;

    bool operator==(const AnalyticsEvent&) const = default;

private:
    QString m_name;
    std::optional<QCborMap> m_params;
};

// "name {key = value, ...}", or the bare name for an empty map. Shared with the kit's event.
QString eventText(const QString& name, const QCborMap& params);

} // namespace diary
