#pragma once
#include <QCoroTask>

namespace diary {

// The dialogs of other parts of the app that the main screen raises. The root registers the
// app's own in the service locator; without one the main screen shows none of them.
class MainScreenDialogs {
public:
    virtual ~MainScreenDialogs() = default;
    // "Time to back up", started and not waited for.
    virtual void showTimeToBackup() = 0;
    // The templates' what's-new dialog; true when its try-it button was tapped.
    virtual QCoro::Task<bool> showTemplateWhatsNew() = 0;
};

} // namespace diary
