/*
 * Builds app descriptors from the catalogue property list and keeps one catalogue for the whole
 * process. On first use shared() finds the file, fromFile() reads it and fromDictionary() checks
 * it row by row. An unreadable file or a bad row is reported on standard output and left out, so
 * callers still get a catalogue, possibly an empty one. The base descriptor works out names from
 * the name key and stops the program when a fact it needs was not supplied.
 */
#include "app/velmora_application.h"

#include "foundation/main_bundle.h"
#include "foundation/property_list.h"
#include "foundation/value_conversion.h"
#include "localization.h"
#include "text_bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <mutex>

namespace corekit {

namespace {

// Marked noreturn so that the getters below can end without returning a value; qFatal ends the
// process.
[[noreturn]] void mustBeOverridden() {
    qFatal("Must be overridden");
}

void console(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until the first shared() or setShared(); to be touched only with sharedMutex() held.
std::shared_ptr<VelmoraApplication>& sharedSlot() {
    static std::shared_ptr<VelmoraApplication> slot;
    return slot;
}

} // namespace

QString AbstractApplication::appNameKey() const {
    mustBeOverridden();
}
QString AbstractApplication::abbreviation() const {
    mustBeOverridden();
}
QString AbstractApplication::bundleId() const {
    mustBeOverridden();
}
QString AbstractApplication::iTunesAppId() const {
    mustBeOverridden();
}
QString AbstractApplication::customURLScheme() const {
    mustBeOverridden();
}
QString AbstractApplication::supportEmail() const {
    mustBeOverridden();
}
QString AbstractApplication::team() const {
    mustBeOverridden();
}
std::optional<QUrl> AbstractApplication::privacyUrl() const {
    mustBeOverridden();
}
std::optional<QUrl> AbstractApplication::shareAppUrl() const {
    mustBeOverridden();
}
bool AbstractApplication::isFree() const {
    mustBeOverridden();
}
bool AbstractApplication::isKidsApp() const {
    mustBeOverridden();
}

// Looks the name up in English whatever language the user prefers; localizedName() is the one that
// follows the language.
QString AbstractApplication::name() const {
    return localekit::Localization::textForLanguage(appNameKey(), QStringLiteral("en"));
}

QString AbstractApplication::localizedName() const {
    return localekit::Localization::textWithDefault(appNameKey(), QString());
}

// With English preferred the answer is true without a lookup. For another first language it
// depends on localizedName() finding text, which is why that method passes an empty default.
bool AbstractApplication::isAppNameLocalized() const {
    auto bundle = localekit::Localization::defaultBundle();
    if (!bundle)
        return false;
    const QStringList preferred = bundle->preferredLocalizations();
    if (preferred.isEmpty())
        return false;
    if (preferred.first() == QStringLiteral("en"))
        return true;
    return !localizedName().isEmpty();
}

// Reads the name and the edition, so a descriptor lacking either fact stops the program here too.
// The last arg() call fills its three places in one pass, so a "%" in a name is not taken for a
// placeholder.
QString AbstractApplication::description() const {
    return QStringLiteral("<%1 %2> name: %3, localizedName: %4, %5")
        .arg(QLatin1String(typeid(*this).name()))
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(name(), localizedName(), isFree() ? QStringLiteral("Free") : QStringLiteral("Paid"));
}

// Stops at the first problem and reports only that one; the caller may pass no error pointer.
std::optional<ApplicationRow> ApplicationRow::fromDictionary(const QVariantMap& d, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<ApplicationRow> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    auto text = [&d](const char* key) { return convert::toString(d.value(QLatin1String(key))); };
    // Used for optional links: an empty or malformed one becomes none and the row is still
    // accepted.
    auto link = [&d](const char* key) -> std::optional<QUrl> {
        auto value = convert::toString(d.value(QLatin1String(key)));
        if (!value || value->isEmpty())
            return std::nullopt;
        QUrl url(*value, QUrl::StrictMode);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    };

    ApplicationRow row;
    // Pairs each key with the field it fills. The order decides which missing key is reported when
    // there are several.
    const std::pair<const char*, QString*> required[] = {
        {"appNameKey", &row.appNameKey},     {"bundleId", &row.bundleId},
        {"iTunesAppId", &row.iTunesAppId},   {"customURLScheme", &row.customURLScheme},
        {"supportEmail", &row.supportEmail}, {"team", &row.team},
        {"abbreviation", &row.abbreviation},
    };
    for (const auto& [key, field] : required) {
        auto value = text(key);
        if (!value || value->isEmpty())
            return fail(QStringLiteral("missing %1").arg(QLatin1String(key)));
        *field = *value;
    }
    // The store id goes into a link: digits only.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(row.iTunesAppId).hasMatch())
        return fail(QStringLiteral("iTunesAppId is not a number"));
    // A flag that does not convert rejects the row; the defaults in ApplicationRow do not stand in
    // for it.
    auto isFree = convert::toBool(d.value(QStringLiteral("isFree")));
    auto isKids = convert::toBool(d.value(QStringLiteral("isKidsApp")));
    if (!isFree || !isKids)
        return fail(QStringLiteral("isFree and isKidsApp must be flags"));
    row.isFree = *isFree;
    row.isKidsApp = *isKids;
    row.abbreviationShort = text("abbreviationShort");
    row.privacyUrl = link("privacyUrl");
    row.shareAppUrl = link("shareAppUrl");
    // Only the id is kept here, because the row it names may not have been read yet.
    row.counterpartBundleId = text("counterpart");
    return row;
}

std::shared_ptr<VelmoraApplication> VelmoraApplication::fromDictionary(const QVariantMap& catalogue) {
    auto result = std::make_shared<VelmoraApplication>();
    // A missing or empty host leaves the default store host in place.
    if (auto host = convert::toString(catalogue.value(QStringLiteral("storeHost"))); host && !host->isEmpty())
        result->m_storeHost = *host;
    std::vector<std::shared_ptr<ConfiguredApplication>> rows;
    const auto apps = convert::toList(catalogue.value(QStringLiteral("apps"))).value_or(QVariantList());
    for (int i = 0; i < apps.size(); ++i) {
        // Preset for an entry that is no dictionary; otherwise the row check replaces it with its
        // own reason.
        QString error = QStringLiteral("not a dictionary");
        const auto dictionary = convert::toMap(apps.at(i));
        auto row = dictionary ? ApplicationRow::fromDictionary(*dictionary, &error) : std::nullopt;
        if (!row) {
            console(QStringLiteral("VelmoraApplication: catalogue row %1 skipped: %2").arg(i).arg(error));
            continue;
        }
        rows.push_back(std::make_shared<ConfiguredApplication>(*row));
    }
    // A second pass, since a row may name one that comes later. The link is set both ways, so if A
    // names B and B names nobody, each still finds the other. A row that names itself gets no
    // link, and an unknown id is ignored.
    for (const auto& app : rows) {
        const auto& counterpart = app->row().counterpartBundleId;
        if (!counterpart)
            continue;
        for (const auto& other : rows)
            if (other != app && other->bundleId() == *counterpart) {
                app->setCounterpartApp(other);
                other->setCounterpartApp(app);
                break;
            }
    }
    // The catalogue holds the strong pointers. Counterparts are linked weakly, so a pair does not
    // keep itself alive once the catalogue is gone.
    result->m_apps.assign(rows.begin(), rows.end());
    return result;
}

QString VelmoraApplication::catalogueFilePath() {
    return QFileInfo(MainBundle::infoFilePath()).dir().filePath(QLatin1String(kCatalogueFileName));
}

// Does not return null: on failure the result is an empty catalogue with the default store host.
std::shared_ptr<VelmoraApplication> VelmoraApplication::fromFile(const QString& path) {
    QString error;
    auto root = PropertyList::readFile(path, &error);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        console(QStringLiteral("VelmoraApplication: no catalogue from %1: %2")
                    .arg(path, error.isEmpty() ? QStringLiteral("not a dictionary") : error));
        return std::make_shared<VelmoraApplication>();
    }
    return fromDictionary(root->toMap());
}

// The file is read with the lock held, so threads that arrive together load it once. Nothing
// called from here may call shared() again, as the mutex is not recursive.
std::shared_ptr<VelmoraApplication> VelmoraApplication::shared() {
    std::lock_guard lock(sharedMutex());
    if (!sharedSlot())
        sharedSlot() = fromFile(catalogueFilePath());
    return sharedSlot();
}

// Passing null empties the slot, and the next shared() reads the file again.
void VelmoraApplication::setShared(std::shared_ptr<VelmoraApplication> catalogue) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(catalogue);
}

// Null when the main bundle has no identifier or no row carries it, so callers must check.
std::shared_ptr<IVelmoraApplication> VelmoraApplication::current() const {
    const auto id = MainBundle::bundleIdentifier();
    if (!id)
        return nullptr;
    for (const auto& app : m_apps)
        if (app->bundleId() == *id)
            return app;
    return nullptr;
}

} // namespace corekit
