/*
 * Keeps property-list values by key in memory and mirrors the written ones to one XML file. The
 * constructor loads that file once; afterwards reads come from the maps, and a set or an effective
 * removal rewrites the whole file while the mutex is held. Written and registered values live in
 * separate maps, so a lookup can prefer the written one and only that one reaches the disk. The
 * shared instance sits in a slot with a mutex of its own.
 */
#include "foundation/user_defaults.h"

#include "foundation/property_list.h"
#include "paths/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace corekit {

namespace {

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UserDefaults>& standardSlot() {
    static std::shared_ptr<UserDefaults> slot;
    return slot;
}

void console(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
}

} // namespace

UserDefaults::UserDefaults(QString path)
    : m_path(std::move(path)) {
    // Loads without taking m_mutex, because no other thread can know the object during
    // construction.
    if (!m_path.isEmpty())
        load();
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    // Filled under the lock, so two first callers get the same store. After setStandard() with a
    // null pointer, the next call builds a store from the standard path again.
    if (!slot)
        slot = std::make_shared<UserDefaults>(standardPath());
    return slot;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard lock(standardMutex());
    standardSlot() = std::move(defaults);
}

QString UserDefaults::standardPath() {
    return platform::AppPaths::applicationSupport() + QStringLiteral("/user_defaults.plist");
}

void UserDefaults::load() {
    // A missing file is no error: the store starts empty, with no message and nothing moved.
    if (!QFileInfo::exists(m_path))
        return;
    QString error;
    auto root = PropertyList::readFile(m_path, &error);
    if (root && root->typeId() == QMetaType::QVariantMap) {
        m_values = root->toMap();
        return;
    }
    if (error.isEmpty())
        error = QStringLiteral("not a dictionary");
    // Keep the unreadable file for a person to look at; never read it again.
    const QString aside = m_path + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // QFile::rename does not replace an existing file, so the millisecond stamp keeps the names
    // apart. If the rename fails, m_movedAside stays empty and the message says "nowhere".
    if (QFile::rename(m_path, aside))
        m_movedAside = aside;
    console(QStringLiteral("UserDefaults: %1 is unreadable (%2); moved to %3 and starting empty")
                .arg(m_path, error, m_movedAside.isEmpty() ? QStringLiteral("nowhere") : m_movedAside));
}

void UserDefaults::save() {
    if (m_path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QString error;
    // A failed write is only reported; the change stays in memory, and the next save writes the
    // whole map again.
    if (!PropertyList::writeFile(m_path, m_values, &error))
        console(QStringLiteral("UserDefaults: cannot write %1: %2").arg(m_path, error));
}

QVariant UserDefaults::object(const QString& key) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    return m_registered.value(key);
}

bool UserDefaults::set(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        // Must come before the lock below: remove() takes the same mutex, which is not recursive,
        // so calling it with the lock held would deadlock.
        remove(key);
        return true;
    }
    if (!PropertyList::isPropertyListValue(value)) {
        console(QStringLiteral("UserDefaults: refused a value of type %1 for key %2")
                    .arg(QString::fromLatin1(value.metaType().name()), key));
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_values.insert(key, value);
    save();
    return true;
}

void UserDefaults::remove(const QString& key) {
    std::lock_guard lock(m_mutex);
    // Removing an absent key costs no write. A registered value for the key becomes visible again.
    if (m_values.remove(key) > 0)
        save();
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    std::lock_guard lock(m_mutex);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariantMap UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(m_mutex);
    QVariantMap all = m_registered;
    // Written values go in last and so win: registered {a: 1, b: 2} with written {b: 3} gives {a:
    // 1, b: 3}.
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

QVariantMap UserDefaults::persistentDomain() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

QString UserDefaults::movedAsidePath() const {
    std::lock_guard lock(m_mutex);
    return m_movedAside;
}

} // namespace corekit
