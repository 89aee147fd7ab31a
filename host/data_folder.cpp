/*
 * Returns an error line for a data folder that is unusable, and creates the folder if it is
 * missing.
 */
#include "data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace host {

std::optional<QString> checkDataFolder(const QString& path)
{
    const QString absolute = QDir(path).absolutePath();
    const QFileInfo info(absolute);
    if (info.exists() && !info.isDir())
        return QStringLiteral("The data folder %1 is a file, not a folder.").arg(absolute);
    if (info.exists()) {
        // Creating files in a folder takes search permission as well as write permission.
        if (::access(QFile::encodeName(absolute).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("The data folder %1 cannot be written.").arg(absolute);
        return std::nullopt;
    }
    if (!QDir().mkpath(absolute))
        return QStringLiteral("The data folder %1 cannot be created.").arg(absolute);
    // mkpath leaves the access to the process's umask, so the new folder is narrowed to its owner
    // here.
    QFile::setPermissions(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return std::nullopt;
}

} // namespace host
