/*
 * Plays one end of a messenger pair: the handler of a served channel decodes each call, records it
 * and answers by channel and method from the scripts. A late answer parks its reply until
 * releaseLate sends one. In the other direction callApp sends an encoded call and awaits the
 * decoded reply. waitUntil and drainEvents turn the event loop so that a test can let pending work
 * finish.
 */
#include "fake_host.h"

#include "async/completer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace platform::testing {

FakeHost::FakeHost() = default;
FakeHost::~FakeHost() = default;

void FakeHost::serve(const QString& channel)
{
    // Creates an empty entry if there is none, which is how script knows that the channel is
    // already served.
    m_scripts[channel];
    m_pair.host->setMessageHandler(channel, [this, channel](const QByteArray& message, ReplyCallback reply) {
        const MethodCall call = codec::decodeCall(message);
        m_calls.append({channel, call.method, call.arguments});
        // Looked up at each call, so an answer scripted after serve still takes effect.
        const auto& methods = m_scripts[channel];
        const auto it = methods.constFind(call.method);
        if (it == methods.constEnd()) {
            reply(codec::encodeReply(Reply::notImplemented()));
            return;
        }
        const Answer& a = it.value();
        switch (a.kind) {
        case Answer::Kind::Value:
            reply(codec::encodeReply(Reply::success(a.value)));
            break;
        case Answer::Kind::Error:
            reply(codec::encodeReply(Reply::error(a.code, a.message)));
            break;
        case Answer::Kind::NotImplemented:
            reply(codec::encodeReply(Reply::notImplemented()));
            break;
        case Answer::Kind::Late:
            m_held.append({call.method, std::move(reply)});
            break;
        case Answer::Kind::Function:
            reply(codec::encodeReply(a.function(call)));
            break;
        }
    });
}

void FakeHost::script(const QString& channel, const QString& method, Answer answer)
{
    if (!m_scripts.contains(channel))
        serve(channel);
    m_scripts[channel][method] = std::move(answer);
}

QList<FakeHost::Call> FakeHost::calls(const QString& channel, const QString& method) const
{
    QList<Call> out;
    for (const auto& c : m_calls)
        if (c.channel == channel && (method.isEmpty() || c.method == method))
            out << c;
    return out;
}

bool FakeHost::releaseLate(const QString& method, const Reply& reply)
{
    // Only the method is compared, so calls of the same name on different channels share one
    // queue, oldest first.
    for (int i = 0; i < m_held.size(); ++i) {
        if (m_held[i].method == method) {
            // Taken off the list before the reply is sent, so code run by the reply no longer
            // finds this call held.
            auto held = m_held.takeAt(i);
            held.reply(codec::encodeReply(reply));
            return true;
        }
    }
    return false;
}

// The parameters are taken by value because the coroutine may outlive the caller's arguments.
QCoro::Task<Reply> FakeHost::callApp(QString channel, QString method, QCborValue arguments)
{
    Completer<QByteArray> replied;
    m_pair.host->send(channel, codec::encodeCall({method, arguments}),
                      [replied](const QByteArray& bytes) mutable { replied.complete(bytes); });
    co_return codec::decodeReply(co_await replied);
}

Reply FakeHost::callAppSync(const QString& channel, const QString& method, const QCborValue& arguments)
{
    return runTask(callApp(channel, method, arguments));
}

bool waitUntil(ConditionRef done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Sleeps in the event loop between looks instead of spinning (processEvents with a time limit
    // never waits): a spinning wait takes a core from the frames and threads it waits for. The
    // tick wakes it for what changes without an event, such as a file or the clock.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(5);
    // The condition is looked at before the deadline, so one that already holds succeeds even with
    // a timeout of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool drainEvents(int maxRounds)
{
    // Rounds that work, idle, work, idle, idle count 0, 1, 0, 1, 2 and return true in the fifth. A
    // limit below 2 can therefore not succeed.
    for (int round = 0, idle = 0; round < maxRounds; ++round) {
        // Deferred deletes are sent explicitly, as processEvents alone may leave them queued when
        // no outer event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool worked = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        idle = worked ? 0 : idle + 1;
        if (idle == 2)
            return true;
    }
    return false;
}

} // namespace platform::testing
