#include "backup_adapters.h"

namespace backup {

QCoro::Task<bool> InternetConnection::isDisconnected() {
    co_return !(co_await isConnected());
}

} // namespace backup
