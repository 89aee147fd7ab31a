#pragma once
#include "async/errors.h"

#include <QByteArray>
#include <cstring>
#include <functional>
#include <vector>

namespace platform {

class ConcurrentModificationError : public Exception {
public:
    ConcurrentModificationError()
        : Exception("Concurrent modification during iteration")
    {
    }
};

// Who a listener is: its receiver object plus a member function or a token.
struct ListenerId {
    const void* receiver = nullptr;
    QByteArray member;

    template <typename C, typename M>
    static ListenerId of(const C* object, M C::*method)
    {
        QByteArray bytes(sizeof(method), Qt::Uninitialized);
        std::memcpy(bytes.data(), &method, sizeof(method));
        return {object, bytes};
    }
    static ListenerId token(const void* object, const char* name) { return {object, QByteArray(name)}; }

    bool operator==(const ListenerId&) const = default;
};

// Listeners called in the order of adding, each at most once. Changing the list from
// inside a walk stops the walk with ConcurrentModificationError.
template <typename... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    bool add(ListenerId id, Callback callback)
    {
        if (contains(id))
            return false;
        m_entries.push_back({std::move(id), std::move(callback)});
        return true;
    }

    template <typename C>
    bool add(C* object, void (C::*method)(Args...))
    {
        return add(ListenerId::of(object, method), [object, method](Args... args) { (object->*method)(args...); });
    }

    bool remove(const ListenerId& id)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->id == id) {
                m_entries.erase(it);
                return true;
            }
        }
        return false;
    }

    template <typename C>
    bool remove(C* object, void (C::*method)(Args...))
    {
        return remove(ListenerId::of(object, method));
    }

    bool contains(const ListenerId& id) const
    {
        for (const auto& e : m_entries)
            if (e.id == id)
                return true;
        return false;
    }

    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    // Walks by index and compares the length before every step, the last included.
    void notify(Args... args)
    {
        const std::size_t length = m_entries.size();
        for (std::size_t i = 0;; ++i) {
            if (m_entries.size() != length)
                throw ConcurrentModificationError();
            if (i >= length)
                break;
            Callback callback = m_entries[i].callback;
            callback(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Callback callback;
    };
    std::vector<Entry> m_entries;
};

} // namespace platform
