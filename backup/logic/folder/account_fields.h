#pragma once
#include <QCoroTask>

namespace backup {

// The account e-mail of an account-based storage; the container keeps none.
class BackupEmailField {
public:
    virtual ~BackupEmailField() = default;
    virtual QCoro::Task<void> init() = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// The account state of an account-based storage; the container keeps none.
class BackupActiveField {
public:
    virtual ~BackupActiveField() = default;
    virtual QCoro::Task<void> init() = 0;
    virtual QCoro::Task<void> clear() = 0;
};

class ICloudBackupEmailField : public BackupEmailField {
public:
    QCoro::Task<void> init() override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
};

class ICloudBackupActiveField : public BackupActiveField {
public:
    QCoro::Task<void> init() override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
};

} // namespace backup
