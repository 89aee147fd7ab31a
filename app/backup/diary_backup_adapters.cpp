/*
 * Connects the backup engine's interfaces to the diary's own services, texts, theme and navigator.
 * Entries leave through the item provider, wrapped one by one as backup items; on the way back the
 * builder makes items from maps, and onCloudItemsLoaded unwraps them into notes and stores them in
 * the entry model. Nearly everything here is a thin forward that holds no state: services are
 * looked up at the time of the call, and so are the language and the theme, so a change of either
 * shows at the next call. Analytics events and the scheduling of a reminder are spawned and not
 * waited for, while storing entries, cancelling a reminder and showing a dialog give the engine a
 * task to await.
 */
#include "diary_backup_adapters.h"

#include "daily_reminders/reminder_notifications.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/internet_connection_service.h"
#include "repository/write_failure.h"
#include "util/image_helper.h"

#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/localization_strings.h"
#include "navigation/navigator.h"
#include "common/diary_toast.h"

#include <QSet>
#include <async/spawn.h>
#include <backup/logic/base/no_space_error.h>
#include <nlohmann/json.hpp>
#include <paths/app_paths.h>
#include <plinth_theme.h>
#include <theme_provider.h>

#include <algorithm>

namespace diary {
namespace {
// The backup reminder's notification id.
constexpr int backupReminderId = 40;

// Turns engine items back into notes, in the same order. An item made by the provider or the
// builder below already holds its note, which is copied out without a trip through JSON; an item
// of another class goes through its map, which the interface obliges it to give.
QList<Note> notesOf(const backup::BackupItemList& items) {
    QList<Note> notes;
    notes.reserve(qsizetype(items.size()));
    for (const auto& item : items) {
        if (const auto* entry = dynamic_cast<const DiaryBackupItem*>(item.get()))
            notes << entry->note();
        else
            notes << Note::fromMap(item->toMap());
    }
    return notes;
}
} // namespace

// The backup form of an entry is whatever Note::toMap writes, and DiaryBackupItemBuilder::fromMap
// hands that form to Note::fromMap. A change to one of the two Note methods needs its match in the
// other, or entries do not come back as they went out. The ordered JSON type keeps the keys in the
// order they were inserted.
nlohmann::ordered_json DiaryBackupItem::toMap() const {
    return m_note.toMap();
}

backup::BackupItemPtr DiaryBackupItemBuilder::fromMap(const nlohmann::ordered_json& map) const {
    return std::make_shared<DiaryBackupItem>(Note::fromMap(map));
}

backup::BackupItemList DiaryBackupItemProvider::items() const {
    backup::BackupItemList items;
    // The wrapper takes its note by value, so the list holds notes of its own and the engine can
    // keep it after this call returns.
    for (const Note& note : m_notes().notesExpanded())
        items.push_back(std::make_shared<DiaryBackupItem>(note));
    return items;
}

// Sums up the unread rows as a count and the first few entry ids. With entries 20, 3, 9, 4, 12, 8
// and 15 unread the text is "7 (#3, #4, #8, #9, #12, …)": the number counts them all, the list
// stops at five.
QString DiaryBackupItemProvider::leftOut() const {
    constexpr int named = 5;
    QSet<qint64> seen; // an entry whose sticker could not be read goes without it
    // A sticker's row counts under the entry it belongs to. The set folds repeats, so an entry
    // with two unread stickers, or one unread itself as well, adds one to the count.
    for (const UnreadRow& row : m_notes().unreadRows())
        seen.insert(row.sticker ? row.noteId : row.id);
    // An empty text means that nothing was left out.
    if (seen.isEmpty())
        return {};
    // QSet iterates in no defined order; sorting makes the same ids give the same text, with the
    // lowest ids named first.
    QList<qint64> sorted(seen.begin(), seen.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList ids;
    // With fewer than five ids, mid gives just those there are.
    for (const qint64 id : sorted.mid(0, named))
        ids << u'#' + QString::number(id);
    if (sorted.size() > named)
        ids << QStringLiteral("…");
    return QStringLiteral("%1 (%2)").arg(sorted.size()).arg(ids.join(QStringLiteral(", ")));
}

// Stores the loaded entries and finishes once the model has taken them. A failure reaches the
// engine as an exception from the awaited task: a full disk as NoSpaceError, anything else as it
// was thrown.
QCoro::Task<void> DiaryBackupItemProvider::onCloudItemsLoaded(backup::BackupItemList items,
                                                              backup::BackupAction action) {
    QList<Note> notes = notesOf(items);
    items = {}; // the entries live on in `notes`; their wrappers need not wait for the store
    std::exception_ptr failure;
    try {
        // Replacing is tied to restoreData alone; any other action, one added later included,
        // falls to the merge.
        if (action == backup::BackupAction::restoreData)
            co_await m_notes().replaceWith(std::move(notes));
        else
            co_await m_notes().mergeWith(std::move(notes));
    } catch (...) {
        // Kept as a pointer, so that the checks after the handler can look at the error and still
        // pass on the original.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The engine names a full disk with its place; the store is in the databases folder.
    if (WriteFailure::isDiskFull(failure))
        throw backup::NoSpaceError(platform::AppPaths::databases(), platform::describe(failure));
    // Rethrown through the pointer, so the engine sees the original type and message.
    std::rethrow_exception(failure);
}

// No coroutine itself: it passes on what the service returns, and the engine does the awaiting.
QCoro::Task<bool> DiaryBackupInternetConnection::isConnected() {
    return InternetConnectionService::isConnected();
}

// Entries refer to their images by name; ImageHelper decides where such a name lies on the disk.
QString DiaryBackupMediaHelper::getFileFromImage(const QString& name) const {
    return ImageHelper::getImagePath(name);
}

// A received image gets its thumbnail here. The path is taken by value and moved on, so the work
// does not depend on a string of the caller's.
QCoro::Task<std::optional<QString>> DiaryBackupMediaHelper::onMediaFileReceived(QString path) {
    return ImageHelper::createThumbnail(std::move(path));
}

// Packs the engine's values into the options of a BackupReminder and starts the scheduling without
// waiting for it; since the method returns nothing, the engine does not learn the outcome here. A
// missing date is passed on as missing.
void DiaryBackupNotifications::scheduleReminder(int hours, int minutes, int repeatPeriodInDays,
                                                std::optional<QDateTime> scheduledDate) {
    BackupReminder::Options options;
    options.hours = hours;
    options.minutes = minutes;
    options.repeatPeriod = repeatPeriodInDays;
    options.scheduledDate = std::move(scheduledDate);
    platform::spawn(m_plugin().scheduleReminder(BackupReminder(options)));
}

// Finds the reminder by its fixed id, 40. Scheduling names no id in its options, so BackupReminder
// has to use the same number for this call to reach it.
QCoro::Task<void> DiaryBackupNotifications::cancel() {
    return m_plugin().cancelReminderById(backupReminderId);
}

// The exception pointer keeps the error alive after the engine's catch block has ended, which the
// spawned task may outlast. This call goes to the service's exception log and not through `track`.
void DiaryBackupAnalytics::logException(std::exception_ptr error, const QString& stack) {
    platform::spawn(m_analytics().logPassedOnException(std::move(error), stack.toStdString()));
}

// The event names here and below are written out and not derived from the method names: renaming a
// method leaves the reported event as it was, and changing a string starts a new event.
void DiaryBackupAnalytics::timeToBackupShow() {
    track(QStringLiteral("BackupTimeToBackupShow"));
}

void DiaryBackupAnalytics::timeToBackupCancel() {
    track(QStringLiteral("BackupTimeToBackupCancel"));
}

void DiaryBackupAnalytics::timeToBackupConfirm() {
    track(QStringLiteral("BackupTimeToBackupConfirm"));
}

void DiaryBackupAnalytics::backupProcessingErrorRetry() {
    track(QStringLiteral("BackupProcessingErrorRetry"));
}

void DiaryBackupAnalytics::backupProcessingErrorReport() {
    track(QStringLiteral("BackupProcessingErrorReport"));
}

void DiaryBackupAnalytics::backupRestoreDataReplace() {
    track(QStringLiteral("BackupRestoreDataReplace"));
}

void DiaryBackupAnalytics::backupRestoreDataRestore() {
    track(QStringLiteral("BackupRestoreDataRestore"));
}

// Here the two names differ: the event carries the prefix "SettingsMyData", which the method
// lacks.
void DiaryBackupAnalytics::backupNowClick() {
    track(QStringLiteral("SettingsMyDataBackupNowClick"));
}

void DiaryBackupAnalytics::reminderClick() {
    track(QStringLiteral("SettingsMyDataBackupReminderClick"));
}

void DiaryBackupAnalytics::restoreClick() {
    track(QStringLiteral("SettingsMyDataBackupRestoreClick"));
}

void DiaryBackupAnalytics::restoreListItemClick() {
    track(QStringLiteral("SettingsMyDataBackupRestoreListItemClick"));
}

void DiaryBackupAnalytics::reminderTimeSet() {
    track(QStringLiteral("SettingsMyDataBackupReminderTimeSet"));
}

void DiaryBackupAnalytics::reminderPeriodSet() {
    track(QStringLiteral("SettingsMyDataBackupReminderPeriodSet"));
}

// The engine gives no origin for this event, so "settings" is fixed here; restoreDialogCancel
// below gets its origin from the caller.
void DiaryBackupAnalytics::restoreDialogShow() {
    track(QStringLiteral("BackupRestoreDialogShow"), QCborMap{{QStringLiteral("from"), QStringLiteral("settings")}});
}

// Both restore confirmations cancel as "replace".
void DiaryBackupAnalytics::backupRestoreDataCancel() {
    track(QStringLiteral("BackupRestoreDataCancel"), QCborMap{{QStringLiteral("from"), QStringLiteral("replace")}});
}

void DiaryBackupAnalytics::createDialogShow(const QString& from) {
    track(QStringLiteral("BackupCreateDialogShow"), QCborMap{{QStringLiteral("from"), from}});
}

void DiaryBackupAnalytics::backupCreateDialogCancel(const QString& from) {
    track(QStringLiteral("BackupCreateDialogCancel"), QCborMap{{QStringLiteral("from"), from}});
}

void DiaryBackupAnalytics::restoreDialogCancel(const QString& from) {
    track(QStringLiteral("BackupRestoreDialogCancel"), QCborMap{{QStringLiteral("from"), from}});
}

void DiaryBackupAnalytics::successDialogOk(const QString& from) {
    track(QStringLiteral("BackupSuccessDialogOk"), QCborMap{{QStringLiteral("from"), from}});
}

void DiaryBackupAnalytics::processingErrorAppeared(const QString& error) {
    track(QStringLiteral("BackupProcessingErrorAppeared"), QCborMap{{QStringLiteral("error"), error}});
}

void DiaryBackupAnalytics::autoBackupClick(bool enabled) {
    track(QStringLiteral("SettingsAutoBackupClick"), QCborMap{{QStringLiteral("enabled"), enabled}});
}

void DiaryBackupAnalytics::reminderChange(bool enabled) {
    track(QStringLiteral("SettingsMyDataBackupReminderChange"), QCborMap{{QStringLiteral("enabled"), enabled}});
}

// The period is sent even when the reminder is switched off, so it has to be read together with
// `enabled`.
void DiaryBackupAnalytics::reminderClose(bool enabled, int period) {
    track(QStringLiteral("SettingsMyDataBackupReminderClose"),
          QCborMap{{QStringLiteral("enabled"), enabled}, {QStringLiteral("period"), period}});
}

// The one way out for the named events. Without parameters the event gets nullopt, not an empty
// map. The sending is spawned, so a slow analytics service does not hold up the backup screens.
void DiaryBackupAnalytics::track(const QString& name, std::optional<QCborMap> parameters) {
    platform::spawn(m_analytics().trackEvent(AnalyticsEvent(name, std::move(parameters))));
}

// Defines one getter per key, which forwards to the method of the same name on externalStrings().
// A key added to BACKUP_TEXT_KEYS therefore needs such a method there, or this file stops
// compiling.
#define DIARY_BACKUP_TEXT(key)                                                                                         \
    QString DiaryBackupStrings::key() const {                                                                          \
        return AppLocalizations::externalStrings()->key();                                                             \
    }
// No semicolon: each expansion is a whole function definition.
BACKUP_TEXT_KEYS(DIARY_BACKUP_TEXT)
#undef DIARY_BACKUP_TEXT

QString DiaryBackupStrings::backupDataDialogDescription() const {
    // From here down the texts come from localizationStrings() and not from externalStrings(), so
    // they are written out by hand.
    return AppLocalizations::localizationStrings()->backupDataDialogDescription();
}

QString DiaryBackupStrings::autoBackupErrorDialogDescriptionNoSpace() const {
    return AppLocalizations::localizationStrings()->autoBackupErrorDialogDescriptionNoSpace();
}

QString DiaryBackupStrings::ok() const {
    return AppLocalizations::localizationStrings()->ok();
}

// The count goes along because the form of the word depends on it, by rules that differ between
// languages.
QString DiaryBackupStrings::daysPlural(int count) const {
    return AppLocalizations::localizationStrings()->daysPlural(count);
}

QString DiaryBackupStrings::entriesAndSize(int count, const QString& size) const {
    return AppLocalizations::localizationStrings()->entriesAndSize(count, size);
}

QString DiaryBackupStrings::getBackupReminderDescriptionOnState(int period, const QString& time) const {
    return AppLocalizations::localizationStrings()->getBackupReminderDescriptionOnState(period, time);
}

// The same code chooses the language of the dates and times formatted further down, which keeps
// them in step with the texts.
QString DiaryBackupStrings::languageCode() const {
    return AppLocalizations::localizationStrings()->languageCode();
}

namespace {
// Cuts a kit style down to the four values the engine uses. A `family` given by the caller wins
// over the style's own. A style with no fallback families and weight 0 comes out with an empty
// family and weight 400.
backup::BackupTextStyle styleOf(const plinth::TextStyle& style, QString family = {}) {
    backup::BackupTextStyle out;
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    out.fontFamily = family.isEmpty() ? style.fontFamilyFallback.value(0) : family;
    out.fontSize = style.fontSize;
    // A weight of 0 or less counts as unset and becomes 400, the regular weight.
    out.fontWeight = style.fontWeight > 0 ? style.fontWeight : 400;
    out.color = style.color;
    return out;
}
// Passed by the two styles that insist on this family; the other two take the first fallback
// family of their kit style.
const QString nunito = QStringLiteral("Nunito");
} // namespace

// The colors are copied into the engine's struct, so a struct already handed out does not follow a
// later change of theme; the engine has to ask again.
backup::BackupColors DiaryBackupTheme::colors() const {
    const plinth::PlinthTheme& theme = plinth::ThemeExtensions::plinthTheme();
    backup::BackupColors colors;
    colors.primary = theme.colors.primary;
    colors.backgroundNegative = theme.colors.backgroundNegative;
    colors.backgroundFloor2 = theme.colors.backgroundFloor2;
    colors.scrim = theme.colors.scrim;
    colors.textPrimary = theme.colors.textPrimary;
    colors.textSecondary = theme.colors.textSecondary;
    return colors;
}

backup::BackupTextStyle DiaryBackupTheme::getSubtitle1() const {
    const plinth::PlinthTheme& theme = plinth::ThemeExtensions::plinthTheme();
    return styleOf(theme.baseTextStyle().copyWith(17).withColor(theme.colors.textSecondary), nunito);
}

backup::BackupTextStyle DiaryBackupTheme::getH5SemiBold() const {
    return styleOf(plinth::ThemeExtensions::plinthTheme().h5SemiBold(), nunito);
}

// No family is passed, unlike in getSubtitle1, so styleOf falls back to the list of the base
// style.
backup::BackupTextStyle DiaryBackupTheme::getBody1() const {
    const plinth::PlinthTheme& theme = plinth::ThemeExtensions::plinthTheme();
    return styleOf(theme.baseTextStyle().copyWith(15).withColor(theme.colors.textSecondary));
}

backup::BackupTextStyle DiaryBackupTheme::getSubtitle2SemiBold() const {
    return styleOf(plinth::ThemeExtensions::plinthTheme().subtitle2SemiBold());
}

// The way back from styleOf: the engine's four values become a kit style again, with the family as
// the sole entry of the fallback list.
void DiaryBackupToast::showFailToast(const QString& message, const backup::BackupTextStyle& style) {
    plinth::TextStyle kitStyle;
    kitStyle.color = style.color;
    kitStyle.fontSize = style.fontSize;
    kitStyle.fontWeight = style.fontWeight;
    // An empty family leaves the list empty instead of putting a nameless font into it.
    if (!style.fontFamily.isEmpty())
        kitStyle.fontFamilyFallback = {style.fontFamily};
    DiaryToast::showFailToast(message, kitStyle);
}

// Opens the dialog and waits until it closes. An invalid QVariant means closed without an answer
// and becomes nullopt; a valid one that holds false is still an answer. The arguments are taken by
// value, so they live in the coroutine for as long as it is suspended.
QCoro::Task<std::optional<QVariant>> DiaryBackupWidgets::showDialog(QUrl dialog, QVariantMap properties,
                                                                    bool barrierDismissible) {
    const RouteFuture closed = NavigationService::navigator().showDialog(dialog, properties, barrierDismissible);
    QVariant result = co_await closed;
    if (!result.isValid())
        co_return std::nullopt;
    co_return result;
}

void DiaryBackupWidgets::closeTopDialog(QVariant result) {
    NavigationService::navigator().closeTopDialog(std::move(result));
}

// Names its dialog by route id, so it does not depend on which dialog is on top.
void DiaryBackupWidgets::closeDialog(int routeId, QVariant result) {
    NavigationService::navigator().closeDialog(routeId, result);
}

// A resource path that the compiler does not check: moving or renaming the QML file means changing
// it here too.
QUrl DiaryBackupWidgets::buttonComponent() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Settings/backup_screens/DiaryBackupButton.qml"));
}

QString DiaryBackupWidgets::toHoursAndMinutes(const QTime& time) const {
    return DateFormatter::toHoursAndMinutes(time);
}

// Converts to local time first, so a moment stored in UTC shows as the user's clock had it. In
// English, 21:05 on 4 March ends in "09:05 PM" on the 12-hour clock and in "21:05" otherwise.
QString DiaryBackupWidgets::toDateAndTime(const QDateTime& dateTime) const {
    const QString pattern = AppLocalizations::isAmPmTimeFormat() ? QStringLiteral("d MMM, y, hh:mm a")
                                                                 : QStringLiteral("d MMM, y, HH:mm");
    return DateFormat(pattern, AppLocalizations::localizationStrings()->languageCode())
        .format(dateTime.toLocalTime());
}

void DiaryBackupWidgets::pushNamed(const QString& route) {
    NavigationService::navigator().pushNamed(route);
}

void DiaryBackupWidgets::pushReplacementNamed(const QString& route) {
    NavigationService::navigator().pushReplacementNamed(route);
}

bool DiaryBackupWidgets::canPop() const {
    return NavigationService::navigator().canPop();
}

void DiaryBackupWidgets::pop() {
    NavigationService::navigator().pop();
}

// The action is bound to the route on top at the moment of the call, so a page has to be on top
// already when it sets its own; called earlier, this would give the action to the page beneath.
void DiaryBackupWidgets::setTopPageBackAction(std::function<void()> action) {
    auto& navigator = NavigationService::navigator();
    navigator.setBackHandler(navigator.topRouteId(), std::move(action));
}

// Language and clock are separate inputs: the language code gives the wording, the AM/PM setting
// the choice between 12 and 24 hours.
QString DateFormatter::toHoursAndMinutes(const QTime& time) {
    return DateFormat::hoursAndMinutes(time, AppLocalizations::localizationStrings()->languageCode(),
                                       AppLocalizations::isAmPmTimeFormat());
}

} // namespace diary
