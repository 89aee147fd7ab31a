#pragma once
#include "eventtrail_export.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>

namespace eventtrail {

// One recorded usage event, shared by reference between the code that builds it and every
// logger that receives it (a logger may add parameters, such as "Duration").
class EVENTTRAIL_EXPORT UsageLoggerEvent {
public:
    // The standard parameter names.
    enum class ParamKey { interval, status, provider, error, time, appId, action, duration };
    static QString rawValue(ParamKey key);
    // Exact, case-sensitive match of the raw values.
    static std::optional<ParamKey> paramKey(const QString& raw);

    // `date` is now (CoreKit's clock); no map gives no parameters.
    explicit UsageLoggerEvent(QString name, std::optional<QVariantMap> params = std::nullopt);
    static std::shared_ptr<UsageLoggerEvent> event(const QString& name);
    static std::shared_ptr<UsageLoggerEvent> event(const QString& name, const QVariantMap& params);

    const QString& name() const { return m_name; }
    const QDateTime& date() const { return m_date; }
    QVariantMap params() const;
    void setParams(const QVariantMap& params);
    void addParam(const QVariant& value, const QString& key);
    void removeParam(const QString& key);

    // "key = value" pairs joined by ", "; empty without parameters.
    QString paramsString() const;
    // "UsageLoggerEvent: name = <name>", then ", " and the parameters when there are any.
    QString description() const;

    // A value as the event's texts show it: texts unquoted, lists and maps spelled out.
    static QString describe(const QVariant& value);

private:
    QString m_name;
    QDateTime m_date;
    mutable std::mutex m_mutex;
    QVariantMap m_params;
};

using UsageLoggerEventPtr = std::shared_ptr<UsageLoggerEvent>;

} // namespace eventtrail
