/*
 * Works out the data folder and its subfolders, creating them on request with access for the owner
 * only.
 */
#include "app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {
// Shared by setRoot() and root(); empty means no override.
QString& overrideRoot()
{
    static QString root;
    return root;
}
} // namespace

// Made absolute at once, so a later change of working directory does not move it. An empty root
// clears the override.
void AppPaths::setRoot(const QString& root) { overrideRoot() = root.isEmpty() ? QString() : QDir(root).absolutePath(); }

QString AppPaths::root()
{
    QString root = overrideRoot();
    if (root.isEmpty())
        root = qEnvironmentVariable("DIARY_DATA_DIR");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/penwick-diary");
    root = QDir(root).absolutePath();
    // The folder the user names is used as it is; one the app makes is the user's alone.
    if (!QFileInfo::exists(root))
        ensurePrivateDir(root);
    return root;
}

QString AppPaths::documents() { return ensurePrivateDir(root() + QStringLiteral("/documents")); }
QString AppPaths::applicationSupport() { return ensurePrivateDir(root() + QStringLiteral("/support")); }
QString AppPaths::databases() { return ensurePrivateDir(root() + QStringLiteral("/databases")); }
QString AppPaths::temporary() { return ensurePrivateDir(root() + QStringLiteral("/tmp")); }

QString AppPaths::ensurePrivateDir(const QString& path)
{
    QDir().mkpath(path);
    // Applied on each call, so a subfolder that already exists is narrowed to its owner too.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace platform
