/*
 * Holds one process-wide opener behind a mutex and implements the desktop and the recording
 * variants. The desktop one decides whether a scheme can be opened by reading desktop entries
 * first and mimeapps lists second. current() returns a shared pointer, so an opener already in use
 * stays alive when install() replaces it.
 */
#include "app/url_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace corekit {

namespace {

std::mutex& slotMutex() {
    static std::mutex mutex;
    return mutex;
}

// Created on first use; callers hold slotMutex() while they touch the returned reference.
std::shared_ptr<UrlOpener>& slot() {
    static std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

// The first MimeType line decides. Its value, after the 9 characters of "MimeType=", is split at
// semicolons and entries must match whole.
bool listsMimeType(const QString& desktopFile, const QString& mimeType) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("MimeType=")))
            return line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(mimeType);
    }
    return false;
}

bool mimeAppsNames(const QString& listFile, const QString& mimeType) {
    if (!QFile::exists(listFile))
        return false;
    QSettings list(listFile, QSettings::IniFormat);
    for (const char* group : {"Default Applications", "Added Associations"}) {
        list.beginGroup(QLatin1String(group));
        // QSettings may split a value at commas; joining it again leaves one text, so only an
        // absent or blank entry counts as naming no program.
        const QString value = list.value(mimeType).toStringList().join(QLatin1Char(';'));
        list.endGroup();
        if (!value.trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::current() {
    std::lock_guard lock(slotMutex());
    return slot();
}

void UrlOpener::install(std::shared_ptr<UrlOpener> opener) {
    std::lock_guard lock(slotMutex());
    slot() = opener ? std::move(opener) : std::make_shared<DesktopUrlOpener>();
}

// The type is lower-cased because the comparison with desktop entries is case-sensitive. Nothing
// is cached: each call reads the files again until one matches.
bool DesktopUrlOpener::hasSchemeHandler(const QString& scheme) {
    if (scheme.isEmpty())
        return false;
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (listsMimeType(it.next(), mimeType))
                return true;
    }
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ConfigLocation))
        if (mimeAppsNames(QDir(dir).filePath(QStringLiteral("mimeapps.list")), mimeType))
            return true;
    return false;
}

bool DesktopUrlOpener::canOpen(const QUrl& url) const {
    return url.isValid() && hasSchemeHandler(url.scheme());
}

bool DesktopUrlOpener::open(const QUrl& url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}

// The link's scheme is lower-cased but the set is not, so schemes must be given to the constructor
// in lower case. The set does not change afterwards and is read without the lock.
bool RecordingUrlOpener::canOpen(const QUrl& url) const {
    return url.isValid() && m_schemes.contains(url.scheme().toLower());
}

// Records the link and reports success whatever canOpen() would say.
bool RecordingUrlOpener::open(const QUrl& url) {
    std::lock_guard lock(m_mutex);
    m_opened << url;
    return true;
}

QList<QUrl> RecordingUrlOpener::opened() const {
    std::lock_guard lock(m_mutex);
    return m_opened;
}

} // namespace corekit
