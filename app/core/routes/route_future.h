#pragma once
#include <QVariant>
#include <async/completer.h>

namespace diary {

// The result of a pushed route: completes with the value the route was popped with (an
// invalid QVariant for none) when the route leaves the navigator. May be awaited by several
// callers and after it has completed.
class RouteFuture {
public:
    RouteFuture() = default;

    bool isCompleted() const { return m_completer.isCompleted(); }
    auto operator co_await() const { return m_completer.operator co_await(); }

private:
    friend class Navigator;
    void complete(QVariant result) { m_completer.complete(std::move(result)); }

    platform::Completer<QVariant> m_completer;
};

} // namespace diary
