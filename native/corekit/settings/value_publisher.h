/*
 * Delivers values to registered callbacks. subscribe files a receiver under a new id in state
 * shared by all copies of the subject, and returns a move-only Subscription whose cancel function
 * erases that entry. send copies the receiver list under the lock and calls it afterwards.
 * ValuePublisher wraps a subject so that its holder can subscribe but not send.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace corekit {

// Keeps a subscription alive; dropping it (or calling cancel) stops the deliveries.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel)) {}
    // The source is emptied explicitly; otherwise its destructor could cancel the subscription
    // that has just moved here.
    Subscription(Subscription&& other) noexcept
        : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            // The subscription held so far ends first, since overwriting its cancel function would
            // leave its receiver registered with no way to remove it.
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        // The function is taken out before it runs, so a repeated cancel, or the destructor after
        // a cancel, does nothing.
        if (auto run = std::exchange(m_cancel, nullptr))
            run();
    }

private:
    std::function<void()> m_cancel;
};

// A pass-through subject that never fails: subscribers get every value sent after they
// subscribed (nothing on subscription), synchronously on the sending thread. Copies share one
// subject.
template <typename T> class ValueSubject {
public:
    ValueSubject()
        : m_state(std::make_shared<State>()) {}

    void send(const T& value) const {
        std::vector<std::shared_ptr<std::function<void(const T&)>>> receivers;
        {
            // The lock covers only the copying, so a receiver may subscribe, cancel or send
            // without a deadlock. The shared pointers keep a receiver alive if it is cancelled
            // during the delivery; it can then still get this value.
            std::lock_guard lock(m_state->mutex);
            for (const auto& [id, receiver] : m_state->receivers)
                receivers.push_back(receiver);
        }
        for (const auto& receiver : receivers)
            (*receiver)(value);
    }

    [[nodiscard]] Subscription subscribe(std::function<void(const T&)> receiver) const {
        std::lock_guard lock(m_state->mutex);
        // Ids rise from 1 and the map is sorted by them, so receivers are called in the order they
        // subscribed.
        const int id = ++m_state->nextId;
        m_state->receivers.emplace(id, std::make_shared<std::function<void(const T&)>>(std::move(receiver)));
        // Held weakly, so a subscription neither keeps the state alive nor fails when it outlives
        // the subject: cancel then finds nothing to erase.
        return Subscription([weak = std::weak_ptr<State>(m_state), id] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->receivers.erase(id);
            }
        });
    }

private:
    struct State {
        std::mutex mutex;
        int nextId = 0;
        std::map<int, std::shared_ptr<std::function<void(const T&)>>> receivers;
    };
    std::shared_ptr<State> m_state;
};

// The subscribe-only face of a subject.
template <typename T> class ValuePublisher {
public:
    explicit ValuePublisher(ValueSubject<T> subject)
        : m_subject(std::move(subject)) {}
    [[nodiscard]] Subscription subscribe(std::function<void(const T&)> receiver) const {
        return m_subject.subscribe(std::move(receiver));
    }

private:
    ValueSubject<T> m_subject;
};

} // namespace corekit
