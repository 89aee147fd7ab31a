/*
 * Sends one GET to the configured PIN-recovery server and turns the outcome into the reply's body
 * or an exception. The constructor reduces the address to a base; recoverPinCode packs its two
 * values and hands them to executeGet, which adds the app's metadata, encodes the query and waits
 * for the reply or the time limit. The result is then sorted in a fixed order: time limit, HTTP
 * status, success, lost connection, and last the rest, which is also reported to analytics. The
 * helpers keep the request's own data out of that report.
 */
#include "server_request.h"

#include "config/app_config.h"
#include "secure_access/custom_error.h"
#include "service/analytics_service.h"
#include "util/logger.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <async/completer.h>
#include <async/spawn.h>
#include <memory>
#include <time/clock.h>

namespace diary {
namespace {

// A failure of the request that is neither a missing connection nor the time limit. Its text
// is the kind of failure and Qt's description, kept only when it names nothing of the request.
class RecoveryRequestFailure : public platform::Exception {
public:
    using Exception::Exception;
};

// Works on UTF-8 bytes, not characters, so "é" gives two escapes, "%C3%A9". A "+" in the text
// becomes "%2B" unless `keep` holds it, which keeps it apart from a blank written as "+".
QString percentEncode(const QString& value, const QByteArray& keep, bool blankAsPlus) {
    QString out;
    for (const char byte : value.toUtf8()) {
        // A plain char may be signed; without the cast the byte 0xC3 would reach arg() as a
        // negative number.
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           keep.contains(static_cast<char>(c));
        if (plain)
            out += QLatin1Char(static_cast<char>(c));
        else if (c == ' ' && blankAsPlus)
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// For these executeGet throws OfflineError without a report. An error not listed, such as a failed
// TLS handshake, is reported first.
bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// "yyyy-MM-dd hh:mm:ss" with hours on the 12-hour clock and no marker.
QString currentDateText() {
    const QDateTime now = platform::Clock::current()->now();
    const QTime time = now.time();
    // Hours 0 and 12 both give 12 and hour 13 gives 1, so 13:05:09 ends as "01:05:09".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return now.date().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" %1:%2")
               .arg(hour12, 2, 10, QLatin1Char('0'))
               .arg(time.toString(QStringLiteral("mm:ss")));
}

// What may be told of a failure: its kind, and Qt's text unless that names the request.
QString describeFailure(QNetworkReply::NetworkError error, const QString& errorText, const QUrl& url,
                        const ServerRequest::Parameters& parameters) {
    const char* kind = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    QString text = QString::fromLatin1(kind ? kind : "UnknownError");
    QStringList secrets{url.toString(QUrl::FullyEncoded), url.toDisplayString(), url.host(),
                        url.query(QUrl::FullyEncoded), url.query(QUrl::FullyDecoded)};
    // By now `parameters` holds the metadata too, so a text containing "diary" is dropped just
    // like one quoting the PIN.
    for (const auto& [name, value] : parameters)
        secrets << value << ServerRequest::encodeComponent(value);
    // Empty entries are skipped because every text contains the empty string, which would drop
    // each description.
    const bool namesRequest = std::any_of(secrets.cbegin(), secrets.cend(), [&](const QString& secret) {
        return !secret.isEmpty() && errorText.contains(secret, Qt::CaseInsensitive);
    });
    if (!errorText.isEmpty() && !namesRequest)
        text += QStringLiteral(": ") + errorText;
    return text;
}

} // namespace

ServerRequest::ServerRequest(QString baseAddress)
    : m_base(validBase(baseAddress)) {}

QUrl ServerRequest::validBase(const QString& baseAddress) {
    const QUrl url(baseAddress.trimmed(), QUrl::StrictMode);
    const bool usable = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
                        url.userInfo().isEmpty() &&
                        (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
                        !url.hasFragment();
    if (!usable)
        return {};
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    // Without a port in the address, port() is -1, and setting -1 leaves the base without one.
    base.setPort(url.port());
    return base;
}

QString ServerRequest::encodeComponent(const QString& value) {
    return percentEncode(value, QByteArrayLiteral("-_.!~*'()"), false);
}

// The pair "a b" and "1+1" becomes "a+b=1%2B1". Pairs keep their order.
QString ServerRequest::encodeQuery(const Parameters& parameters) {
    QStringList pairs;
    for (const auto& [name, value] : parameters)
        pairs << percentEncode(name, QByteArrayLiteral("-._~"), true) + QLatin1Char('=') +
                     percentEncode(value, QByteArrayLiteral("-._~"), true);
    return pairs.join(QLatin1Char('&'));
}

QCoro::Task<ServerResponse> ServerRequest::recoverPinCode(QString email, QString pin) {
    Parameters parameters;
    parameters.emplace_back(QStringLiteral("email"), email);
    parameters.emplace_back(QStringLiteral("password"), pin);
    co_return co_await executeGet(std::move(parameters));
}

QCoro::Task<ServerResponse> ServerRequest::executeGet(Parameters parameters) {
    // Copied before the first wait; after it this coroutine reads no member of the object.
    const QUrl base = m_base;
    if (base.isEmpty()) {
        writeLog(LogLevel::Warning, QStringLiteral("PIN recovery: no usable server address is configured"));
        throw OfflineError();
    }
    const QString appVersion = co_await AppConfig::instance().getAppVersion();
    parameters.emplace_back(QStringLiteral("app_type"), QStringLiteral("diary"));
    parameters.emplace_back(QStringLiteral("app_platform"), encodeComponent(QStringLiteral("ios")));
    parameters.emplace_back(QStringLiteral("data_version"),
                            encodeComponent(QString::number(AppConfig::dataVersion)));
    parameters.emplace_back(QStringLiteral("app_version"), encodeComponent(appVersion));

    QUrl url = base;
    url.setPath(QString::fromLatin1(recoverPath));
    // The query is already encoded, so it is set in strict mode rather than have QUrl correct it.
    url.setQuery(encodeQuery(parameters), QUrl::StrictMode);

    // Deleted later: the reply's own signal may be what resumed this coroutine.
    auto* network = new QNetworkAccessManager();
    // Runs on every way out, return or throw. The reply is the manager's child and goes with it.
    struct DeleteLater {
        QObject* object;
        ~DeleteLater() { object->deleteLater(); }
    } networkGuard{network};
    QNetworkRequest request(url);
    // A redirect would carry the PIN to an address nobody configured.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network->get(request);

    platform::Completer<platform::Done> finished;
    QObject::connect(reply, &QNetworkReply::finished, [finished]() mutable { finished.complete({}); });
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> watched(reply);
    // `reply` is the timer's context, so the callback is dropped if the reply is deleted first.
    platform::TimerSource::current().singleShot(timeLimit, reply, [watched, timedOut] {
        if (watched && watched->isRunning()) {
            *timedOut = true;
            // abort() emits finished, which may resume the coroutine before this call returns, so
            // the flag has to be set first.
            watched->abort();
        }
    });
    if (!reply->isFinished())
        co_await finished;

    // Tested before the status: a 200 may have arrived before the body ran out of time.
    if (*timedOut)
        throw TimeoutError();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Tested before the error, since Qt also reports a 404 as a network error. A redirect, not
    // followed, ends here too, as with 302.
    if (status.isValid() && status.toInt() != 200)
        throw HttpError(status.toInt());
    // A 200 whose connection broke during the body carries an error and falls through to the
    // checks below.
    if (error == QNetworkReply::NoError && status.isValid())
        co_return ServerResponse{QString::fromUtf8(reply->readAll())};

    if (isConnectionFailure(error))
        throw OfflineError();
    platform::spawn(AnalyticsService::instance().log(QStringLiteral("Current date: ") + currentDateText()));
    try {
        // Thrown and caught at once to get an exception_ptr for the report; the caller gets one of
        // the exceptions below instead.
        throw RecoveryRequestFailure(
            describeFailure(error, reply->errorString(), url, parameters).toStdString());
    } catch (...) {
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    if (error == QNetworkReply::SslHandshakeFailedError)
        throw HandshakeError();
    throw OfflineError();
}

} // namespace diary
