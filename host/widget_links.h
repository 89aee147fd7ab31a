#pragma once
#include <QString>
#include <QUrl>
#include <optional>

namespace host {

// The app's URL scheme, which the mood widget's links use.
inline constexpr const char* appScheme = "wrenjot";

// What a link of the app's scheme asks: a mood chosen on the widget (1 to 5), a new entry
// without a mood ("add_note"), or only to bring the app forward (no host).
struct WidgetLink {
    enum class Kind { raise, newEntry };
    Kind kind = Kind::raise;
    std::optional<int> mood;
};

// None for a link that is not the app's or names nothing the widget sends.
std::optional<WidgetLink> parseWidgetLink(const QUrl& link);

// Registers the host as the desktop's handler of the app's scheme for this data folder: a
// desktop entry in the user's applications folder and the default for the scheme in
// mimeapps.list (both written atomically). An empty text when done, else why not.
QString registerSchemeHandler(const QString& program, const QString& dataFolder);

} // namespace host
