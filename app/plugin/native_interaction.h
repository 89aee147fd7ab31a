#pragma once
#include <QCoroTask>
#include <QString>
#include <channels/method_channel.h>

namespace diary {

// The app's general bridge to the host.
class NativeInteraction {
public:
    static constexpr const char* channelName = "com.oakhollow.diary/native_interaction";

    static NativeInteraction& instance();

    QCoro::Task<QString> getAppFlavor();
    QCoro::Task<QString> getAppVersion();
    // Milliseconds since the epoch; 0 or less when the host does not know.
    QCoro::Task<qint64> getFirstLaunchTime();
    // Full path of the database file; empty means the default place.
    QCoro::Task<QString> getDatabasePath();

private:
    NativeInteraction();

    // Sends `method` and returns the reply. A platform error is reported (not waited
    // for) and yields `onPlatformError`; every other failure reaches the caller.
    QCoro::Task<QCborValue> call(QString method, QCborValue arguments, QCborValue onPlatformError);
    QCoro::Task<QString> callForString(QString method, QCborValue arguments = platform::absent());

    platform::MethodChannel m_channel;
};

} // namespace diary
