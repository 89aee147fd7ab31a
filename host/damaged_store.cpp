/*
 * Renames an unreadable database file to a free, timestamped name, and separately asks the user
 * whether to do so. The dialog moves nothing itself: it only returns the choice, and the caller
 * acts on it.
 */
#include "damaged_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace host {

namespace {
// SQLite's companions of a database file: a hot journal left beside a new empty file would be
// played into it.
constexpr const char* companionSuffixes[] = {"-journal", "-wal", "-shm"};
} // namespace

QString moveDamagedStoreAside(const QString& path, const QDateTime& now) {
    const QString base = path + QStringLiteral(".corrupt-") + now.toUTC().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    QString movedTo = base;
    // If the timestamped name is taken, "-2", "-3" and so on are tried until one is free.
    for (int n = 2; QFileInfo::exists(movedTo); ++n)
        movedTo = base + u'-' + QString::number(n);
    // The database goes first: if it cannot be moved, its journals have not been touched and still
    // lie beside it.
    if (!QFile::rename(path, movedTo))
        return {};
    for (const char* suffix : companionSuffixes) {
        // The suffix stays at the end, "<new name>-wal" for example, which is where SQLite looks
        // for the companions of the renamed file.
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            QFile::rename(companion, movedTo + QLatin1String(suffix));
    }
    return movedTo;
}

bool askToMoveDamagedStoreAside(QWidget* parent, const QString& path, const QString& cause) {
    const QFileInfo file(path);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Penwick"),
                    QStringLiteral("The diary file “%1” is damaged and cannot be read.").arg(file.fileName()),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(
        QStringLiteral("It is in %1 and has not been changed.\n\n"
                       "You can quit, or put the damaged file aside (it is kept there, renamed with "
                       "the current time) and start with an empty diary, into which a backup can be restored.")
            .arg(QDir::toNativeSeparators(file.absolutePath())));
    box.setDetailedText(cause);
    QPushButton* moveAside = box.addButton(QStringLiteral("Put Aside and Start Empty"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    // Enter and Escape both mean Quit, so the file is moved only after a deliberate click on the
    // other button.
    box.setDefaultButton(quit);
    box.setEscapeButton(quit);
    box.setObjectName(QStringLiteral("damagedStoreDialog"));
    box.exec();
    return box.clickedButton() == moveAside;
}

} // namespace host
