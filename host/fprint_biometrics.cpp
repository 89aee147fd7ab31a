/*
 * Checks a fingerprint through fprintd on D-Bus, in coroutines that wait for each reply.
 * enrolledReader finds the default reader with an enrolled finger, which is all that
 * canAuthenticate needs. authenticate goes on to claim that reader, start the verification, wait,
 * then stop and release it. The wait rests on one shared completer, m_verifying, which a status
 * signal, the loss of the service, the timer, a failed start or a newer call can complete.
 */
#include "fprint_biometrics.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <optional>
#include <time/clock.h>

namespace host {

namespace {

const QString kFprintService = QStringLiteral("net.reactivated.Fprint");
const QString kFprintManagerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString kFprintManager = QStringLiteral("net.reactivated.Fprint.Manager");
const QString kFprintDevice = QStringLiteral("net.reactivated.Fprint.Device");
const QString kFprintVerifyStatus = QStringLiteral("VerifyStatus");
// fprintd answers at once; a service that does not is as good as none.
constexpr int kFprintCallTimeoutMs = 5000;

// The bus and the message are taken by value, so they live in the coroutine's frame while it is
// suspended. A timeout arrives as an error message, which answered() turns down.
QCoro::Task<QDBusMessage> askFprintd(QDBusConnection bus, QDBusMessage call) {
    platform::Completer<QDBusMessage> replied;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFprintCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [replied, watcher]() mutable {
        watcher->deleteLater();
        replied.complete(watcher->reply());
    });
    co_return co_await replied;
}

QDBusMessage deviceCall(const QString& device, const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kFprintService, device, kFprintDevice, method);
    call.setArguments(arguments);
    return call;
}

bool answered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

platform::PlatformException broken(const QString& what) {
    return platform::PlatformException(QStringLiteral("BiometricError"),
                                       QStringLiteral("The fingerprint check failed: %1").arg(what));
}

// The default reader's object path, when fprintd answers and knows a finger of `userName` on it.
QCoro::Task<std::optional<QString>> enrolledReader(QDBusConnection bus, QString userName) {
    if (!bus.isConnected())
        co_return std::nullopt;
    const QDBusMessage getReader =
        QDBusMessage::createMethodCall(kFprintService, kFprintManagerPath, kFprintManager, QStringLiteral("GetDefaultDevice"));
    const QDBusMessage reader = co_await askFprintd(bus, getReader);
    // The argument count is checked before first() is used, so a reply of another shape counts as
    // no reader.
    if (!answered(reader) || reader.arguments().size() != 1)
        co_return std::nullopt;
    const QString path = qdbus_cast<QDBusObjectPath>(reader.arguments().first()).path();
    if (path.isEmpty())
        co_return std::nullopt;
    // fprintd answers an error when no finger is enrolled.
    const QDBusMessage listFingers = deviceCall(path, QStringLiteral("ListEnrolledFingers"), {userName});
    const QDBusMessage fingers = co_await askFprintd(bus, listFingers);
    if (!answered(fingers) || fingers.arguments().size() != 1 ||
        qdbus_cast<QStringList>(fingers.arguments().first()).isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace

FprintBiometrics::FprintBiometrics(std::function<QDBusConnection()> bus, QString userName,
                                   std::function<void(const QString&)> prompt)
    : m_bus(std::move(bus))
    , m_userName(std::move(userName))
    , m_prompt(std::move(prompt)) {}

QCoro::Task<bool> FprintBiometrics::canAuthenticate() {
    // Only looks the reader up and claims nothing, so asking leaves a running check alone.
    const auto reader = co_await enrolledReader(m_bus(), m_userName);
    co_return reader.has_value();
}

QCoro::Task<bool> FprintBiometrics::authenticate(QString reason) {
    // The object may be deleted during any co_await. After each one, members are reached only
    // through this pointer once it has been tested; the reader and the bus are locals, so they
    // remain usable.
    QPointer<FprintBiometrics> self(this);
    // One check at a time: a new one ends the one still waiting, which then has not passed.
    if (m_verifying)
        m_verifying->complete({Outcome::NotScanned, {}});
    QDBusConnection bus = m_bus();
    const std::optional<QString> reader = co_await enrolledReader(bus, m_userName);
    if (!reader)
        throw notAvailable();
    if (!self)
        throw broken(QStringLiteral("the host is closing"));
    const QDBusMessage claim = deviceCall(*reader, QStringLiteral("Claim"), {self->m_userName});
    const QDBusMessage claimed = co_await askFprintd(bus, claim);
    if (!answered(claimed))
        throw broken(claimed.errorMessage());
    if (!self)
        throw broken(QStringLiteral("the host is closing"));

    // Listening before the start, so that no status is missed; everything that ends the wait
    // dies with this object, which then leaves the wait as it is.
    auto verifying = std::make_shared<platform::Completer<Ending>>();
    self->m_verifying = verifying;
    bus.connect(kFprintService, *reader, kFprintDevice, kFprintVerifyStatus, self, SLOT(onVerifyStatus(QString, bool)));
    QPointer<QDBusServiceWatcher> watcher =
        new QDBusServiceWatcher(kFprintService, bus, QDBusServiceWatcher::WatchForUnregistration, self);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, watcher, [verifying] {
        verifying->complete({Outcome::Broken, QStringLiteral("fprintd went away")});
    });
    // Running out of patience counts as not scanned, so the caller gets false and not an
    // exception.
    platform::TimerSource::current().singleShot(patience, self, [verifying] {
        verifying->complete({Outcome::NotScanned, {}});
    });

    const QDBusMessage start = deviceCall(*reader, QStringLiteral("VerifyStart"), {QStringLiteral("any")});
    const QDBusMessage started = co_await askFprintd(bus, start);
    // Completing the wait here makes the co_await below return at once with fprintd's error. The
    // prompt is shown only after a successful start, when the reader is ready for the finger.
    if (!answered(started))
        verifying->complete({Outcome::Broken, started.errorMessage()});
    else if (self && self->m_prompt)
        self->m_prompt(reason);
    const Ending ending = co_await *verifying;

    if (self) {
        bus.disconnect(kFprintService, *reader, kFprintDevice, kFprintVerifyStatus, self, SLOT(onVerifyStatus(QString, bool)));
        // A newer call may have put its own completer here while this one waited; resetting that
        // would cut the newer check off from its status signals.
        if (self->m_verifying == verifying)
            self->m_verifying.reset();
    }
    // Null if the object's destruction has already deleted the watcher as its child; deleting null
    // does nothing.
    delete watcher.data();
    // The reader is let go whatever happened; nobody needs its answer.
    if (answered(started))
        bus.asyncCall(deviceCall(*reader, QStringLiteral("VerifyStop")), kFprintCallTimeoutMs);
    bus.asyncCall(deviceCall(*reader, QStringLiteral("Release")), kFprintCallTimeoutMs);

    // A wrong finger and no finger both return false, while a broken check throws, so callers can
    // tell a refusal from a failure.
    switch (ending.outcome) {
    case Outcome::Match:
        co_return true;
    case Outcome::NoMatch:
    case Outcome::NotScanned:
        co_return false;
    case Outcome::Broken:
        break;
    }
    throw broken(ending.detail);
}

void FprintBiometrics::onVerifyStatus(const QString& result, bool done) {
    if (!m_verifying)
        return;
    // A match or a mismatch ends the wait whatever `done` says. Another result ends it only when
    // `done` is true: "verify-disconnected" with true becomes Broken and makes authenticate throw,
    // while "verify-retry-scan" with false changes nothing.
    if (result == QLatin1String("verify-match"))
        m_verifying->complete({Outcome::Match, {}});
    else if (result == QLatin1String("verify-no-match"))
        m_verifying->complete({Outcome::NoMatch, {}});
    else if (done)
        m_verifying->complete({Outcome::Broken, result});
    // Anything else asks for the finger again (too short a swipe, not centred): still waiting.
}

} // namespace host

#include "moc_fprint_biometrics.cpp"
