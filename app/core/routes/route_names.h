/*
 * Holds the route names as compile-time views of string literals, so using one allocates nothing
 * and every source file that includes them shares the same constants.
 */
#pragma once
#include <QLatin1String>

// The named routes of the app's navigator.
namespace diary::routes {

// The home page (the splash screen); shown under this name, not in the route table.
inline constexpr QLatin1String home("/");

inline constexpr QLatin1String welcome("/welcome");
inline constexpr QLatin1String onboarding("/onboarding");
inline constexpr QLatin1String signIn("/sign_in");
// Can be called main only because it sits in a namespace; at global scope that name belongs to the
// program's entry function.
inline constexpr QLatin1String main("/main");
inline constexpr QLatin1String pin("/pin");
inline constexpr QLatin1String note("/note");
inline constexpr QLatin1String imagePreview("/image_preview");
inline constexpr QLatin1String templateScreen("/template_screen");
inline constexpr QLatin1String secureAccess("/secure_access");
inline constexpr QLatin1String configurePin("/configure_pin");
// Also the beginning of "/change_pin_recovery_email", so routes have to be compared as whole
// names, not by prefix.
inline constexpr QLatin1String changePin("/change_pin");
inline constexpr QLatin1String changePinRecoveryEmail("/change_pin_recovery_email");
inline constexpr QLatin1String recoverPin("/recover_pin");
inline constexpr QLatin1String removePin("/remove_pin");
inline constexpr QLatin1String dailyLoggingReminder("/daily_logging_reminder");
inline constexpr QLatin1String themes("/themes");
// Another name that begins a longer one, "/logging_debug".
inline constexpr QLatin1String logging("/logging");
inline constexpr QLatin1String backupScreen("/backup_screen");
inline constexpr QLatin1String restoreData("/restore_data");
inline constexpr QLatin1String backupReminder("/backup_reminder");
inline constexpr QLatin1String deleteData("/delete_data");
inline constexpr QLatin1String streak("/streak");
inline constexpr QLatin1String debug("/debug");
inline constexpr QLatin1String backupDebug("/backup_debug");
inline constexpr QLatin1String loggingDebug("/logging_debug");

} // namespace diary::routes
