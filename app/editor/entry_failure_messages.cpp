/*
 * Tells the user that an entry could not be saved, deleted or opened, and logs the failure. Each
 * public method starts the log entry first, without waiting for it, then returns the task of the
 * shared showMessage, which opens the same dialog with its own title, text and name.
 */
#include "entry_failure_messages.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/localization_strings.h"
#include "localizations/string_utils.h"
#include "repository/unread_rows.h"
#include "repository/write_failure.h"
#include "service/analytics_service.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <async/errors.h>
#include <async/spawn.h>

namespace diary {

namespace {

// The strings are taken by value because a coroutine keeps its own copies across a suspension,
// while references could outlive the caller's temporaries.
QCoro::Task<void> showMessage(QString dialogName, QString title, QString text)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("text"), text);
    properties.insert(QStringLiteral("okCaption"), AppLocalizations::localizationStrings()->ok());
    properties.insert(QStringLiteral("dialogName"), dialogName);
    co_await showDiaryDialog(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Editor/LimitDialog.qml")), properties);
}

void log(const QString& what, const std::exception_ptr& failure)
{
    platform::spawn(AnalyticsService::instance().log(what + QString::fromStdString(platform::describe(failure))));
}

} // namespace

QCoro::Task<void> EntryFailureMessages::showNotSaved(std::exception_ptr failure)
{
    log(QStringLiteral("The entry could not be saved: "), failure);
    const auto& texts = *AppLocalizations::externalStrings();
    return showMessage(QStringLiteral("entryNotSaved"), texts.entryNotSavedTitle(),
                       StringUtils::format(texts.entryNotSavedDescription(), {WriteFailure::cause(failure)}));
}

QCoro::Task<void> EntryFailureMessages::showNotDeleted(std::exception_ptr failure)
{
    log(QStringLiteral("The entry could not be deleted: "), failure);
    const auto& texts = *AppLocalizations::externalStrings();
    return showMessage(QStringLiteral("entryNotDeleted"), texts.entryNotDeletedTitle(),
                       StringUtils::format(texts.entryNotDeletedDescription(), {WriteFailure::cause(failure)}));
}

// The log line gets the same shortened cause as the dialog, not the full description the other two
// methods log, so that the exception's text is not passed on whole.
QCoro::Task<void> EntryFailureMessages::showNotOpened(std::exception_ptr failure)
{
    QString cause;
    try {
        // Rethrowing is the way to reach the exception's text; the pointer must not be null here.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // An exception not derived from std::exception leaves the cause empty, and the message is
        // still logged and shown.
        cause = causeOf(e.what());
    } catch (...) {
    }
    platform::spawn(AnalyticsService::instance().log(QStringLiteral("The entry could not be opened: ") + cause));
    const auto& texts = *AppLocalizations::externalStrings();
    return showMessage(QStringLiteral("entryNotOpened"), texts.entryNotOpenedTitle(),
                       StringUtils::format(texts.entryNotOpenedDescription(), {cause}));
}

} // namespace diary
