#pragma once
#include "secure_access/secure_store.h"

namespace diary {

// The secure store over QtKeychain (the Secret Service on Linux). Insecure fallback stays
// off: without a keyring every operation fails with the keychain's own reason.
class KeychainSecureStore : public SecureStore {
public:
    static constexpr const char* defaultService = "com.oakhollow.diary";

    explicit KeychainSecureStore(QString service = QString::fromLatin1(defaultService));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

} // namespace diary
