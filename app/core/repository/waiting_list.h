#pragma once
#include <async/completer.h>

#include <QCoroTask>
#include <exception>
#include <functional>
#include <vector>

class QObject;

namespace diary {

// Coroutines waiting for the model to reach a state ("released later"): each `wait` resumes
// when the list is released.
class WaitingList {
public:
    QCoro::Task<void> wait();
    bool isEmpty() const { return m_waiters.empty(); }

    // Resumes the waiters in turn, with `error` when given, while `holds` (when given) still
    // does: a waiter may start anew what the others wait for, and they wait on then.
    void release(std::exception_ptr error = nullptr, const std::function<bool()>& holds = {});
    // Resumes those waiting now on a later turn of `context`'s thread, so that none runs inside
    // the caller's call.
    void releaseLater(QObject* context);

private:
    std::vector<platform::Completer<platform::Done>> m_waiters;
};

} // namespace diary
