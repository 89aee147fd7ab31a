#pragma once
#include "platform_export.h"

#include <QString>

namespace platform {

// The app's private folders, all under one data root. The root comes from
// `setRoot` (the --data-dir option), else DIARY_DATA_DIR, else the user's data location.
// The app's folders are created on first use with owner-only access; the root keeps the
// access it has when it already exists.
class PLATFORM_EXPORT AppPaths {
public:
    static void setRoot(const QString& root);
    static QString root();

    static QString documents();
    static QString applicationSupport();
    static QString databases();
    static QString temporary();

    // Creates `path` (and parents) if missing and makes it owner-only.
    static QString ensurePrivateDir(const QString& path);
};

} // namespace platform
