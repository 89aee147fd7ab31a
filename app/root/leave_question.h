#pragma once
#include <QCoroTask>

namespace diary {

// The host's exit screen, asked in the app's own dialog: "Leave Penwick?" with Stay (where the
// keyboard starts) and Leave. Esc, a tap beside it and Stay answer stay.
class LeaveQuestion {
public:
    // True when the user chose to leave. A second ask while one is open answers stay at once.
    static QCoro::Task<bool> ask();

private:
    static inline bool s_open = false;
};

} // namespace diary
