#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace host {

struct HostOptions {
    QString dataDir;
    QString flavor = QStringLiteral("production");
    QString locale;
    // Start as if the last delivery of this notification had been tapped.
    std::optional<int> openNotification;
    // A link of the app's scheme to open (the mood widget's).
    QString link;
    // Files the photo picker answers instead of showing its file chooser.
    QStringList pickPhotos;
    // Input taken with a fallback, named once in the log at start.
    QStringList warnings;
};

// What the command line asks for. Read before the application object exists, so that --help
// and bad input answer without a display. Qt's own options (-platform …) are left to Qt.
struct ParsedOptions {
    HostOptions options;
    // Printed to stdout, exit 0: --help or --version.
    std::optional<QString> answer;
    // Printed to stderr, exit 2: anything the host cannot accept.
    std::optional<QString> error;
};
ParsedOptions parseOptions(const QStringList& arguments);

} // namespace host
