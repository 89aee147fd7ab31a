/*
 * Fetches a JSON object, flattens it to a map of texts in the user defaults, and answers lookups
 * from that map before the defaults. A fetch checks the address, then the interval, and only then
 * asks the network; the body is checked for size and form before it is stored. A failure on the
 * way leaves the earlier values and fetch time in place, so the next call may ask the network
 * again. Lookups read the storage each time and so see a new activation at once.
 */
#include "remote_config_service.h"

#include "foundation/bundle.h"
#include "foundation/clock.h"
#include "foundation/main_bundle.h"
#include "foundation/user_defaults.h"
#include "foundation/value_conversion.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <cmath>
#include <cstdio>
#include <json/json_reader.h>
#include <limits>
#include <mutex>

namespace configkit {

namespace {

std::mutex& slotMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RemoteConfigService>& slot() {
    // Built on first use, so it can be reached during the start-up of other static objects.
    static std::shared_ptr<RemoteConfigService> service;
    return service;
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host == QStringLiteral("localhost"))
        return true;
    // Parses the host as a literal address and looks up no name, so a host name other than
    // localhost is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void console(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
}

double now() {
    return corekit::Clock::current()->absoluteTime();
}

} // namespace

qint64 longReading(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Tried as an integer first, because a double loses digits above 2^53: "9007199254740993"
    // stays exact this way.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(real))
        return 0;
    const double cut = std::trunc(real);
    // The upper bound is 2^63 itself and is excluded, since the largest qint64 has no exact
    // double. Casting a value outside the range would be undefined behaviour.
    if (cut < -9223372036854775808.0 || cut >= 9223372036854775808.0)
        return 0;
    return static_cast<qint64>(cut);
}

bool boolReading(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    // Reached by the empty text and by texts such as "-0" or "000". "0.5" goes on, stops at the
    // point and is false as well.
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
           (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

QString valueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers below 2^53 are written without an exponent or fraction, so 1e6 becomes
        // "1000000". Others get 17 significant digits, enough to read the same double back: 0.1
        // becomes "0.10000000000000001".
        if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

RemoteConfigService::RemoteConfigService(std::shared_ptr<corekit::UserDefaults> storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage ? std::move(storage) : corekit::UserDefaults::standard()) {}

RemoteConfigService::~RemoteConfigService() = default;

std::shared_ptr<RemoteConfigService> RemoteConfigService::defaultService() {
    // Held while the service is made, so two first callers get the same one. The mutex is not
    // recursive: the constructor must not come back here.
    std::lock_guard lock(slotMutex());
    if (!slot())
        slot() = std::make_shared<RemoteConfigService>();
    return slot();
}

void RemoteConfigService::setDefaultService(std::shared_ptr<RemoteConfigService> service) {
    std::lock_guard lock(slotMutex());
    // Holders of the previous service keep it. Passing null makes the next defaultService() call
    // create a new one.
    slot() = std::move(service);
}

void RemoteConfigService::setDefaults(const QVariantMap& defaults) {
    m_defaults = defaults;
}

void RemoteConfigService::setDefaultsFromPlist(const std::optional<QString>& name) {
    // Cleared before the file is looked up, so a missing file leaves no defaults from an earlier
    // call.
    m_defaults.clear();
    if (!name)
        return;
    auto file = corekit::Bundle::main()->pathForResource(*name, QStringLiteral("plist"));
    if (!file) {
        console(QStringLiteral("RemoteConfig: no defaults file %1.plist").arg(*name));
        return;
    }
    m_defaults = corekit::MainBundle::readInfoFile(*file);
}

std::optional<QString> RemoteConfigService::configValue(const QString& key) const {
    const auto activated = corekit::convert::toMap(m_storage->object(QLatin1String(kActivatedValuesKey)));
    // An activated key ends the lookup here: its default is not consulted, whatever the conversion
    // returns.
    if (activated && activated->contains(key))
        return corekit::convert::toString(activated->value(key));
    auto it = m_defaults.constFind(key);
    if (it == m_defaults.constEnd())
        return std::nullopt;
    const QVariant& value = *it;
    // Gives a default flag the same text that valueText() gives a fetched one; numbers below go
    // through valueText() for the same reason.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto text = corekit::convert::toString(value))
        return text;
    if (corekit::convert::isNumber(value))
        return valueText(QJsonValue::fromVariant(value));
    return std::nullopt;
}

void RemoteConfigService::fetchAndActivate(FetchCallback done) {
    // Answers always arrive later, never inside this call.
    auto answer = [this, done](std::optional<RemoteConfigError> error) {
        QMetaObject::invokeMethod(
            this, [done, error] { done(error); }, Qt::QueuedConnection);
    };
    // No address counts as success: the caller goes on with the values already there.
    if (!m_address) {
        answer(std::nullopt);
        return;
    }
    const QUrl url = *m_address;
    // Checked before the interval, so a refused address is reported even shortly after a
    // successful fetch.
    if (!url.isValid() || (url.scheme() != QStringLiteral("https") &&
                           !(url.scheme() == QStringLiteral("http") && isLoopback(url)))) {
        answer(RemoteConfigError{RemoteConfigError::Code::insecureAddress,
                                 QStringLiteral("Remote configuration is only fetched over https")});
        return;
    }
    const auto last = corekit::convert::toDouble(m_storage->object(QLatin1String(kLastFetchTimeKey)));
    // The last test covers a clock that was set back, where the negative difference would pass as
    // recent. With an interval of 3600 and a last fetch at 10000, a call at 12000 is skipped,
    // while calls at 13600 and 9000 both fetch.
    if (last && now() - *last < m_minimumFetchInterval && now() >= *last) {
        answer(std::nullopt);
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Accept", "application/json");
    // Made at the first fetch: a network manager sets up Qt's proxy handling, which start-up
    // need not wait for, and a service without an address never fetches.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting still emits finished(), so the caller gets its answer from the handler below.
        if (received > kMaxResponseBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        // Deferred, because the reply is still emitting this signal and its body is read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError) {
            // Reads one byte past the limit so that activate() can tell a body of exactly 1048576
            // bytes, which is accepted, from a longer one.
            activate(reply->read(kMaxResponseBytes + 1), done);
            return;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError)
            done(RemoteConfigError{RemoteConfigError::Code::invalidResponse,
                                   QStringLiteral("The configuration is too large")});
        else if (status == 0)
            done(RemoteConfigError{RemoteConfigError::Code::network, reply->errorString()});
        else
            done(RemoteConfigError{RemoteConfigError::Code::httpStatus,
                                   QStringLiteral("The configuration server answered %1").arg(status)});
    });
}

void RemoteConfigService::activate(const QByteArray& body, const FetchCallback& done) {
    if (body.size() > kMaxResponseBytes) {
        done(RemoteConfigError{RemoteConfigError::Code::invalidResponse,
                               QStringLiteral("The configuration is too large")});
        return;
    }
    const std::optional<QJsonDocument> document = platform::readQtJson(body);
    if (!document || !document->isObject()) {
        done(RemoteConfigError{RemoteConfigError::Code::invalidResponse,
                               QStringLiteral("The configuration is not a JSON object")});
        return;
    }
    QVariantMap values;
    const QJsonObject object = document->object();
    // Null values are left out, so their keys fall back to the defaults.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!it.value().isNull())
            values.insert(it.key(), valueText(it.value()));
    // Replaces the whole map: a key absent from this body loses its earlier activated value.
    m_storage->set(QLatin1String(kActivatedValuesKey), values);
    m_storage->set(QLatin1String(kLastFetchTimeKey), now());
    // Called after both writes, so a completion that reads at once gets the new values.
    done(std::nullopt);
}

} // namespace configkit

#include "moc_remote_config_service.cpp"
