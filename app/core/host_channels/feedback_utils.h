#pragma once
#include <QCoroTask>
#include <QString>

namespace diary {

// The rating request: two diagnostic texts from the host, then the host's prompt.
class FeedbackUtils {
public:
    // Asks the granted permissions, then the volume level, then shows the prompt;
    // one call after the other. Answers what the prompt answered.
    static QCoro::Task<bool> showRating(bool forceShow = false);

private:
    // "N:" and the permissions text, or "NNA" when the host gave none.
    static QCoro::Task<QString> _getNotificationEnabledString();
    // "V:" and the volume level in decimal.
    static QCoro::Task<QString> _getVolumeLevelString();
};

} // namespace diary
