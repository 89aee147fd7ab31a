#pragma once
#include "navigation/route_arguments.h"

#include <QCoroTask>

namespace diary {

// What follows a note screen that a host event opened and that returned its results (the
// streak screen, the time-to-back-up question): the main screen's work, above the screen kit.
// The app registers it in the service locator; without one the results are dropped.
class NoteResultsHandler {
public:
    virtual ~NoteResultsHandler() = default;
    virtual QCoro::Task<void> handleDateTimeResult(MainScreenResults results) = 0;
};

} // namespace diary
