#pragma once
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace plinth {

// The maker's apps the banner knows, in this order.
enum class CrossPromotionApp { diary, sunquill };

struct CrossPromotionAppInfo {
    QString displayWord; // in preference keys, spaces removed
    QString identifier;
    QString urlScheme;   // tests whether the app is installed and opens it
    QString storeId;     // the store's web address
};
// The build's values for each app.
const CrossPromotionAppInfo& crossPromotionAppInfo(CrossPromotionApp app);
QString crossPromotionAppName(CrossPromotionApp app);
// None for a name the package does not know.
std::optional<CrossPromotionApp> crossPromotionAppFromName(const QString& name);

// Where the banner's choices are kept: per app and placement, the launch number at which it
// was last shown (-1 when never) and whether the user closed it.
class CrossPromotionSettingsImpl {
public:
    CrossPromotionSettingsImpl(qint64 launchNumber, QString placement);

    static QString shownLaunchNumberKey(CrossPromotionApp app, const QString& placement);
    static QString closedKey(CrossPromotionApp app, const QString& placement);

    qint64 shownLaunchNumber(CrossPromotionApp app) const;
    bool isClosed(CrossPromotionApp app) const;
    QCoro::Task<void> setBannerDisplayed(CrossPromotionApp app);
    QCoro::Task<void> setBannerClosed(CrossPromotionApp app);

private:
    qint64 m_launchNumber;
    QString m_placement;
};

// Opening links and asking whether an app takes a link. The app root registers the host's in
// the service locator; without one nothing is installed and nothing opens.
class CrossPromotionUrls {
public:
    virtual ~CrossPromotionUrls() = default;
    virtual QCoro::Task<bool> canLaunch(QUrl url) = 0;
    virtual QCoro::Task<bool> launch(QUrl url) = 0;

    // The one in the service locator, else none.
    static std::shared_ptr<CrossPromotionUrls> registered();

    // The host's channel: "canLaunch" and "launch" with {"url"}, answering a bool.
    static constexpr const char* channelName = "plinth_cross_promotion";
};

// The host's URL opener over `CrossPromotionUrls::channelName`; a host without the channel has
// nothing installed and opens nothing.
class MethodChannelCrossPromotionUrls : public CrossPromotionUrls {
public:
    QCoro::Task<bool> canLaunch(QUrl url) override;
    QCoro::Task<bool> launch(QUrl url) override;
};

// Which app the banner promotes in this launch.
class CrossPromotionAlgorithmImpl {
public:
    // `urls` none: no app counts as installed.
    CrossPromotionAlgorithmImpl(std::vector<CrossPromotionApp> apps, qint64 launchNumber,
                                CrossPromotionSettingsImpl settings, std::shared_ptr<CrossPromotionUrls> urls);

    // Skips closed and installed apps; the one already shown in this launch wins, else the one
    // shown longest ago (the earlier on a tie).
    QCoro::Task<std::optional<CrossPromotionApp>> appToPromote();
    QCoro::Task<void> setBannerDisplayed(CrossPromotionApp app) { return m_settings.setBannerDisplayed(app); }
    QCoro::Task<void> setBannerClosed(CrossPromotionApp app) { return m_settings.setBannerClosed(app); }

private:
    std::vector<CrossPromotionApp> m_apps;
    qint64 m_launchNumber;
    CrossPromotionSettingsImpl m_settings;
    std::shared_ptr<CrossPromotionUrls> m_urls;
};

// "https://" + the store's web host + "/app/id" + the app's store id.
struct AppStoreUrl {
    static QString storeWebHost();
    static QUrl buildWebUrlForApp(CrossPromotionApp app);
};

// Opens the app when it is installed, else its store page; failures are swallowed. Without
// `urls` nothing opens.
struct CrossPromotionRedirect {
    static QCoro::Task<void> redirect(std::shared_ptr<CrossPromotionUrls> urls, CrossPromotionApp app);
};

// Whether an app answers its scheme; a failed check, or no `urls`, counts as not installed.
QCoro::Task<bool> isCrossPromotionAppInstalled(std::shared_ptr<CrossPromotionUrls> urls, CrossPromotionApp app);

} // namespace plinth
