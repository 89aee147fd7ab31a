/*
 * Asks in a dialog whether to leave the app, with a shared flag that keeps a second question from
 * opening.
 */
#include "leave_question.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/string_utils.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <QScopeGuard>

namespace diary {

QCoro::Task<bool> LeaveQuestion::ask()
{
    if (s_open)
        co_return false;
    s_open = true;
    // Clears the flag on every way out, exceptions included; left set, it would make each later
    // ask answer stay.
    const auto closed = qScopeGuard([] { s_open = false; });
    const auto& texts = *AppLocalizations::externalStrings();
    QVariantMap properties;
    properties.insert(QStringLiteral("dialogName"), QStringLiteral("leaveApp"));
    properties.insert(QStringLiteral("title"), StringUtils::format(texts.leaveAppTitle(), {texts.appName()}));
    properties.insert(QStringLiteral("cancelCaption"), texts.stay());
    properties.insert(QStringLiteral("actionText"), texts.leave());
    properties.insert(QStringLiteral("actionType"), QStringLiteral("negative"));
    const auto answer = co_await showDiaryDialog(DiaryDialogUrls::textDialogWithCancelAction(), properties);
    // A dialog closed without an answer counts as stay.
    co_return answer && answer->toBool();
}

} // namespace diary
