#pragma once
#include <QCborMap>
#include <QCoroTask>
#include <QString>

namespace plinth {

// The kit's usage event: a name and a parameter map that is always present.
class AnalyticsEvent {
public:
    explicit AnalyticsEvent(QString name, QCborMap params = {})
        : m_name(std::move(name))
        , m_params(std::move(params)) {}
    const QString& name() const { return m_name; }
    const QCborMap& params() const { return m_params; }
    // "Name {key = value, ...}", or the bare name when the map is empty.
    QString toString() const;

private:
    QString m_name;
    QCborMap m_params;
};

// The kit's analytics: hands events to the current platform implementation.
class PlinthAnalytics {
public:
    QCoro::Task<void> trackEvent(AnalyticsEvent event);
};

} // namespace plinth
