#pragma once
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <utility>
#include <vector>

namespace diary {

// The recovery server's reply: its body as text, in no particular format.
struct ServerResponse {
    QString body;
};

// One request to the PIN-recovery server.
class ServerRequest {
public:
    using Parameters = std::vector<std::pair<QString, QString>>;

    static constexpr std::chrono::milliseconds timeLimit{45000};
    static constexpr const char* recoverPath = "/glenmoor/recover.php";

    // `baseAddress` is "https://host" or "https://host:port". Anything else (another scheme,
    // a path, credentials, or nothing at all) counts as no server: requests then fail as
    // offline without touching the network.
    explicit ServerRequest(QString baseAddress);

    // Asks the server to mail `pin` to `email`.
    QCoro::Task<ServerResponse> recoverPinCode(QString email, QString pin);

    // Sends a GET with `parameters` followed by the app's metadata. Fails with OfflineError,
    // TimeoutError, HandshakeError or HttpError.
    QCoro::Task<ServerResponse> executeGet(Parameters parameters);

    // The encoded query for `parameters` as the server reads it: each name and value
    // encoded as a query component (a blank becomes "+").
    static QString encodeQuery(const Parameters& parameters);
    // A value encoded as a URI component (a blank becomes "%20").
    static QString encodeComponent(const QString& value);
    // The base address reduced to scheme, host and port; empty when it is not usable.
    static QUrl validBase(const QString& baseAddress);

private:
    QUrl m_base;
};

} // namespace diary
