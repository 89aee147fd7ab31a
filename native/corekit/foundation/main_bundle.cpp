/*
 * Answers questions about the running app from one cached dictionary. The typed getters go through
 * infoValue to infoDictionary, which loads the file on the first call. Installing or resetting
 * replaces the same cached value under the same mutex, so later reads see the change.
 */
#include "foundation/main_bundle.h"

#include "foundation/property_list.h"
#include "foundation/value_conversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <mutex>

namespace corekit {

namespace {

struct State {
    std::mutex mutex;
    // Empty means not loaded yet; an empty map means loaded or installed without entries, and is
    // not loaded again.
    std::optional<QVariantMap> info;
};

State& state() {
    static State s;
    return s;
}

} // namespace

QVariantMap MainBundle::readInfoFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        std::fprintf(stdout, "MainBundle: no info file %s\n", qPrintable(path));
        return {};
    }
    QString error;
    auto root = PropertyList::readFile(path, &error);
    // A file can parse and still hold an array or text at the top. No parse error is set then,
    // hence the "not a dictionary" fallback in the message.
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        std::fprintf(stdout, "MainBundle: %s is unreadable: %s\n", qPrintable(path),
                     qPrintable(error.isEmpty() ? QStringLiteral("not a dictionary") : error));
        return {};
    }
    return root->toMap();
}

namespace {
std::optional<QString> infoText(const char* key) {
    return convert::toString(MainBundle::infoValue(QLatin1String(key)));
}

} // namespace

QString MainBundle::infoFilePath() {
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QLatin1String(kInfoFileName));
}

QVariantMap MainBundle::infoDictionary() {
    auto& s = state();
    // Held during the file read, so simultaneous first callers load it once. readInfoFile must not
    // call back into the cached getters, because this mutex is not recursive.
    std::lock_guard lock(s.mutex);
    if (!s.info)
        s.info = readInfoFile(infoFilePath());
    // Returned by value, so the caller's copy is unaffected by a later install or reset.
    return *s.info;
}

QVariant MainBundle::infoValue(const QString& key) {
    return infoDictionary().value(key);
}

std::optional<QString> MainBundle::bundleIdentifier() {
    return infoText("CFBundleIdentifier");
}
std::optional<QString> MainBundle::shortVersion() {
    return infoText("CFBundleShortVersionString");
}
std::optional<QString> MainBundle::buildVersion() {
    return infoText("CFBundleVersion");
}

QStringList MainBundle::urlSchemes() {
    QStringList schemes;
    const auto types = convert::toList(infoValue(QStringLiteral("CFBundleURLTypes")));
    if (!types)
        return schemes;
    for (const QVariant& type : *types) {
        const auto entry = convert::toMap(type);
        // A malformed entry is skipped without losing the schemes of the others.
        if (!entry)
            continue;
        const auto list = convert::to<QStringList>(entry->value(QStringLiteral("CFBundleURLSchemes")));
        if (list)
            schemes += *list;
    }
    return schemes;
}

void MainBundle::setInfoDictionary(const QVariantMap& info) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.info = info;
}

void MainBundle::reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.info.reset();
}

} // namespace corekit
