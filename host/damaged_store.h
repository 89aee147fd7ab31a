#pragma once
#include <QDateTime>
#include <QString>

class QWidget;

namespace host {

// Renames the damaged diary file at `path` (with its journal files, which belong to it) to
// "<path>.corrupt-<UTC time>", so that the next start begins with an empty diary. Nothing is
// deleted or overwritten. The new path of the file; empty when it could not be moved (then
// nothing was).
QString moveDamagedStoreAside(const QString& path, const QDateTime& now);

// Asks in a dialog over `parent` what to do about the damaged diary file at `path`: true to
// move it aside and start with an empty diary, false to quit.
bool askToMoveDamagedStoreAside(QWidget* parent, const QString& path, const QString& cause);

} // namespace host
