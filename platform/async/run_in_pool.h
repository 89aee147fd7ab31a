#pragma once
#include "completer.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>

namespace platform {

// Runs `work` on `pool` and hands its result (or failure) back to the calling thread, whose
// event loop must run. T is copied out, so a result that cannot be copied goes in a
// shared pointer.
template <typename T, typename Work> QCoro::Task<T> runInPool(QThreadPool& pool, Work work) {
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    Completer<T> done;
    auto* receiver = new QObject; // lives on the calling thread
    pool.start([receiver, done, work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            receiver,
            [receiver, done, outcome]() mutable {
                receiver->deleteLater();
                if (outcome->error)
                    done.fail(outcome->error);
                else
                    done.complete(std::move(*outcome->value));
            },
            Qt::QueuedConnection);
    });
    T value = co_await done;
    co_return value;
}

} // namespace platform
