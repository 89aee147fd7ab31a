#pragma once
#include "corekit_export.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace corekit {

// Facts about one app of the maker: its store id, support address, edition and links.
class COREKIT_EXPORT IVelmoraApplication {
public:
    virtual ~IVelmoraApplication() = default;
    virtual QString appNameKey() const = 0;
    virtual QString name() const = 0;
    virtual QString localizedName() const = 0;
    virtual QString abbreviation() const = 0;
    virtual QString abbreviationShort() const = 0;
    virtual QString bundleId() const = 0;
    virtual QString iTunesAppId() const = 0;
    virtual QString customURLScheme() const = 0;
    virtual QString supportEmail() const = 0;
    virtual QString team() const = 0;
    virtual std::optional<QUrl> privacyUrl() const = 0;
    virtual std::optional<QUrl> shareAppUrl() const = 0;
    virtual bool isFree() const = 0;
    virtual bool isKidsApp() const = 0;
    // The other edition of the same app; held weakly.
    virtual std::shared_ptr<IVelmoraApplication> counterpartApp() const = 0;
    virtual void setCounterpartApp(const std::shared_ptr<IVelmoraApplication>& app) = 0;
    virtual bool isAppNameLocalized() const = 0;
    virtual QString description() const = 0;
};

// Base of every descriptor. A descriptor class must supply the facts; reading one it does not
// supply stops the program ("Must be overridden"), a programming error. Names come from LocaleKit.
class COREKIT_EXPORT AbstractApplication : public IVelmoraApplication {
public:
    QString appNameKey() const override;
    QString name() const override;
    QString localizedName() const override;
    QString abbreviation() const override;
    QString abbreviationShort() const override { return abbreviation(); }
    QString bundleId() const override;
    QString iTunesAppId() const override;
    QString customURLScheme() const override;
    QString supportEmail() const override;
    QString team() const override;
    std::optional<QUrl> privacyUrl() const override;
    std::optional<QUrl> shareAppUrl() const override;
    bool isFree() const override;
    bool isKidsApp() const override;
    std::shared_ptr<IVelmoraApplication> counterpartApp() const override { return m_counterpart.lock(); }
    void setCounterpartApp(const std::shared_ptr<IVelmoraApplication>& app) override { m_counterpart = app; }
    bool isAppNameLocalized() const override;
    QString description() const override;

private:
    std::weak_ptr<IVelmoraApplication> m_counterpart;
};

// One row of the catalogue file: every fact given by the file.
struct ApplicationRow {
    QString appNameKey;
    QString bundleId;
    QString iTunesAppId;
    QString customURLScheme;
    QString supportEmail;
    QString team;
    QString abbreviation;
    std::optional<QString> abbreviationShort;
    std::optional<QUrl> privacyUrl;
    std::optional<QUrl> shareAppUrl;
    bool isFree = true;
    bool isKidsApp = false;
    std::optional<QString> counterpartBundleId;

    // None (and a reason) when a required fact is missing or malformed.
    static std::optional<ApplicationRow> fromDictionary(const QVariantMap& row, QString* error = nullptr);
};

class COREKIT_EXPORT ConfiguredApplication : public AbstractApplication {
public:
    explicit ConfiguredApplication(ApplicationRow row)
        : m_row(std::move(row)) {}
    QString appNameKey() const override { return m_row.appNameKey; }
    QString abbreviation() const override { return m_row.abbreviation; }
    QString abbreviationShort() const override { return m_row.abbreviationShort.value_or(abbreviation()); }
    QString bundleId() const override { return m_row.bundleId; }
    QString iTunesAppId() const override { return m_row.iTunesAppId; }
    QString customURLScheme() const override { return m_row.customURLScheme; }
    QString supportEmail() const override { return m_row.supportEmail; }
    QString team() const override { return m_row.team; }
    std::optional<QUrl> privacyUrl() const override { return m_row.privacyUrl; }
    std::optional<QUrl> shareAppUrl() const override { return m_row.shareAppUrl; }
    bool isFree() const override { return m_row.isFree; }
    bool isKidsApp() const override { return m_row.isKidsApp; }
    const ApplicationRow& row() const { return m_row; }

private:
    ApplicationRow m_row;
};

// The catalogue of the maker's apps, read from "Applications.plist" beside the program:
//   storeHost: the store's host for store-page links
//   apps: list of rows (appNameKey, bundleId, iTunesAppId, customURLScheme, supportEmail, team,
//         abbreviation, [abbreviationShort], [privacyUrl], [shareAppUrl], isFree, isKidsApp,
//         [counterpart: the other edition's bundleId])
// The product's own row must carry the host's bundle identifier, or `current` finds nothing.
class COREKIT_EXPORT VelmoraApplication {
public:
    static constexpr const char* kCatalogueFileName = "Applications.plist";
    static constexpr const char* kDefaultStoreHost = "apps.apple.com";

    VelmoraApplication() = default;
    // Rows in order; counterpart pairs as the rows name them.
    static std::shared_ptr<VelmoraApplication> fromDictionary(const QVariantMap& catalogue);
    static std::shared_ptr<VelmoraApplication> fromFile(const QString& path);
    static QString catalogueFilePath();

    // Created from the catalogue file on first read; safe from any thread.
    static std::shared_ptr<VelmoraApplication> shared();
    static void setShared(std::shared_ptr<VelmoraApplication> catalogue);

    // Every row, in catalogue order.
    std::vector<std::shared_ptr<IVelmoraApplication>> allApps() const { return m_apps; }
    // The first row whose bundle id equals the main bundle's (exact, case-sensitive); computed on
    // every read.
    std::shared_ptr<IVelmoraApplication> current() const;
    const QString& storeHost() const { return m_storeHost; }

private:
    std::vector<std::shared_ptr<IVelmoraApplication>> m_apps;
    QString m_storeHost = QLatin1String(kDefaultStoreHost);
};

} // namespace corekit
