#pragma once
#include <QCoroTask>
#include <QString>

namespace diary {

class AppConfig {
public:
    static AppConfig& instance();

    // Version of the entry data format: the database schema, the backups and the
    // PIN-recovery request all carry it.
    static constexpr int dataVersion = 5;

    // The host's version text; "test" when the host does not implement the call.
    QCoro::Task<QString> getAppVersion() const;

private:
    AppConfig() = default;
};

} // namespace diary
