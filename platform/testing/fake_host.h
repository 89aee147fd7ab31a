#pragma once
#include "channels/messenger.h"
#include "channels/method_channel.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <functional>
#include <memory>
#include <type_traits>

namespace platform::testing {

// Plays the host in tests: answers the app's calls from a script, records every call
// in order, and calls into the app.
class FakeHost {
public:
    struct Call {
        QString channel;
        QString method;
        QCborValue arguments;
    };

    // What a scripted method answers.
    struct Answer {
        enum class Kind { Value, Error, NotImplemented, Late, Function };
        Kind kind = Kind::NotImplemented;
        QCborValue value;
        QString code, message;
        std::function<Reply(const MethodCall&)> function;

        static Answer with(QCborValue v) { return {Kind::Value, std::move(v), {}, {}, {}}; }
        static Answer error(QString code, QString message = {}) { return {Kind::Error, {}, std::move(code), std::move(message), {}}; }
        static Answer notImplemented() { return {}; }
        // Held until the test calls `releaseLate`.
        static Answer late() { return {Kind::Late, {}, {}, {}, {}}; }
        static Answer by(std::function<Reply(const MethodCall&)> f) { return {Kind::Function, {}, {}, {}, std::move(f)}; }
    };

    FakeHost();
    ~FakeHost();

    Messenger* appMessenger() const { return m_pair.app.get(); }
    Messenger* hostMessenger() const { return m_pair.host.get(); }

    // Serves `channel`; unscripted methods answer not-implemented.
    void serve(const QString& channel);
    void script(const QString& channel, const QString& method, Answer answer);

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> calls(const QString& channel, const QString& method = {}) const;
    void clearCalls() { m_calls.clear(); }

    // Answers the oldest held call of `method` with `reply`. False when none is held.
    bool releaseLate(const QString& method, const Reply& reply);
    int heldCount() const { return int(m_held.size()); }

    // Calls the app's handler of `channel` and returns its reply.
    QCoro::Task<Reply> callApp(QString channel, QString method, QCborValue arguments = absent());
    // The same, blocking with a local event loop (for plain test functions).
    Reply callAppSync(const QString& channel, const QString& method, const QCborValue& arguments = absent());

private:
    MessengerPair m_pair;
    QList<Call> m_calls;
    QMap<QString, QMap<QString, Answer>> m_scripts;
    struct Held {
        QString method;
        ReplyCallback reply;
    };
    QList<Held> m_held;
};

// A borrowed condition: the callable must outlive the call it is passed to. Tests pass hundreds
// of lambdas to waitUntil; wrapping each in a std::function made every test compile its own
// manager, invoker and copy code for each one, where this needs one small call per lambda.
class ConditionRef {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ConditionRef>>>
    ConditionRef(F&& condition)
        : m_condition(const_cast<void*>(static_cast<const void*>(std::addressof(condition))))
        , m_call([](void* c) -> bool { return (*static_cast<std::remove_reference_t<F>*>(c))(); })
    {
    }
    bool operator()() const { return m_call(m_condition); }

private:
    void* m_condition;
    bool (*m_call)(void*);
};

// Runs the event loop until `done` holds or `timeoutMs` passes.
[[nodiscard]] bool waitUntil(ConditionRef done, int timeoutMs = 5000);

// Runs the event loop until nothing is left to run at once: posted events, deferred deletes,
// the timers that are due and what they start, until two rounds in a row find nothing. What a
// worker thread or a later timer brings is not waited for: wait for it with waitUntil, or step
// the test clock. False when it still found work after `maxRounds`.
bool drainEvents(int maxRounds = 500);

// Drives a task to its end with a local event loop and returns its value (rethrows its failure).
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000);

} // namespace platform::testing

#include "fake_host_impl.h"
