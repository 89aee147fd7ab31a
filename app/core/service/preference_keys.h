/*
 * Ties preference names to their defaults in a constexpr table, so code that goes through `read`
 * shares one fallback per setting. A caller passes a table entry to `read`, and the entry's struct
 * type picks the overload and with it the typed getter of PreferencesService. Writers take only
 * `key()` from the entry and call the service's setters themselves. The name is the stored key, so
 * renaming one leaves the value saved under the old name unread.
 */
#pragma once
#include <QString>

// Every key the diary core keeps in the preferences, with the default its readers pass.
namespace diary::prefs {

// Both pointers must refer to text that lives as long as the program, such as the literals below,
// because the struct keeps no copy. The text is read as Latin-1, so names and fallbacks have to
// stay within that range.
struct StringKey {
    const char* name;
    const char* fallback;
    QString key() const { return QString::fromLatin1(name); }
    QString defaultValue() const { return QString::fromLatin1(fallback); }
};
// The default is a plain member here and in BoolKey, while StringKey builds its own through a
// method.
struct IntKey {
    const char* name;
    qint64 defaultValue;
    QString key() const { return QString::fromLatin1(name); }
};
struct BoolKey {
    const char* name;
    bool defaultValue;
    QString key() const { return QString::fromLatin1(name); }
};
// Carries no default: a missing list reads as an empty one in PreferencesServiceImpl. There is no
// `read` overload for it either, so callers pass `key()` to `getStringList`.
struct StringListKey {
    const char* name;
    QString key() const { return QString::fromLatin1(name); }
};

inline constexpr StringKey theme{"theme", ""};
inline constexpr IntKey launchCount{"launchCount", 0};
inline constexpr BoolKey isFirstLaunch{"isFirstLaunch", true};
inline constexpr IntKey firstLaunchTime{"firstLaunchTime", 0};
inline constexpr BoolKey shouldUpdateDatabaseImageColumn{"shouldUpdateDatabaseImageColumn", true};
inline constexpr BoolKey moodSelectionEnabled{"moodSelectionEnabled", true};
inline constexpr BoolKey streakSelectionEnabled{"streakSelectionEnabled", true};
inline constexpr BoolKey toastsForAnalyticEventsEnabled{"toastsForAnalyticEventsEnabled", false};
inline constexpr BoolKey showStacktraceInFailToast{"showStacktraceInFailToast", false};
// UserNameField spells this name out as its own literal, so the two have to change together.
inline constexpr StringKey username{"username", ""};
inline constexpr BoolKey isNewUser{"isNewUser", false};
inline constexpr BoolKey hasAdditionalContent{"hasAdditionalContent", false};
inline constexpr IntKey newThemesShownSession{"newThemesShownSession", -1};
inline constexpr IntKey newBackgroundsShownSession{"newBackgroundsShownSession", -1};
inline constexpr IntKey newTextFontStylesShownSession{"newTextFontStylesShownSession", -1};
// The fallback must be the exact name of a TemplateTutorialMode enumerator, because TemplatesModel
// turns the text back into the enum.
inline constexpr StringKey templateTutorialMode{"templateTutorialMode", "first"};
// TemplatesModel compares this with the current launch number. The default -1 matches no counter
// that starts at 0, so a tutorial never shown blocks no suggestion.
inline constexpr IntKey templateTutorialShownSession{"templateTutorialShownSession", -1};
inline constexpr IntKey templateSuggestionShownSession{"templateSuggestionShownSession", -1};
inline constexpr StringListKey templateSuggestionShownItems{"templateSuggestionShownItems"};
inline constexpr BoolKey isTemplateWhatsNewDialogRequired{"isTemplateWhatsNewDialogRequired", true};
inline constexpr IntKey streakActionsCount{"streakActionsCount", 0};
// Holds milliseconds since the epoch. The default has to be negative, since 0 would read as a real
// instant in 1970.
inline constexpr IntKey streakLastActionDate{"streakLastActionDate", -1};
inline constexpr IntKey streakScreenLastShownTimestamp{"streakScreenLastShownTimestamp", -1};
inline constexpr BoolKey congratulationStreakDialogDisplayed{"congratulationStreakDialogDisplayed", false};
inline constexpr BoolKey dailyLoggingReminderEnabled{"dailyLoggingReminderEnabled", false};
inline constexpr IntKey dailyLoggingReminderHours{"dailyLoggingReminderHours", 21};
inline constexpr IntKey dailyLoggingReminderMinutes{"dailyLoggingReminderMinutes", 0};
inline constexpr BoolKey wasNotificationsPermissionAsked{"wasNotificationsPermissionAsked", false};
inline constexpr StringKey pin{"pin", ""};
inline constexpr StringKey pinRecoveryEmail{"pinRecoveryEmail", ""};
inline constexpr BoolKey biometricLoginEnabled{"biometricLoginEnabled", false};
inline constexpr StringKey lastDeletedNoteCreationDates{"lastDeletedNoteCreationDates", ""};

} // namespace diary::prefs

namespace diary {
class PreferencesService;

// Reads a key of the table with its default.
QString read(const PreferencesService& prefs, const prefs::StringKey& key);
qint64 read(const PreferencesService& prefs, const prefs::IntKey& key);
bool read(const PreferencesService& prefs, const prefs::BoolKey& key);
} // namespace diary
