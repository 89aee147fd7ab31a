#pragma once
#include <QCoroTask>

namespace diary {

class ModelScope;

// Asks for the notification permission at most once per installation, and only while the
// host does not report it granted. The question itself starts 700 ms later, not awaited.
QCoro::Task<void> requestNotificationsPermissionIfNeed(ModelScope& context);

// The question: marks it asked, asks the host, then rebuilds every reminder on a grant or
// resets them all on a refusal.
QCoro::Task<void> requestNotificationsPermission(ModelScope& context);

} // namespace diary
