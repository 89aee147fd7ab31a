#pragma once
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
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

// Opening links and asking whether an app takes a link: the host's URL opener.
struct CrossPromotionUrls {
    static std::function<QCoro::Task<bool>(QUrl)>& canLaunch();
    static std::function<QCoro::Task<bool>(QUrl)>& launch();

    // Both go to the host over this channel: "canLaunch" and "launch" with {"url"}, answering
    // a bool. A host without the channel has nothing installed and opens nothing.
    static constexpr const char* channelName = "plinth_cross_promotion";
    static void useMethodChannel();
};

// Which app the banner promotes in this launch.
class CrossPromotionAlgorithmImpl {
public:
    CrossPromotionAlgorithmImpl(std::vector<CrossPromotionApp> apps, qint64 launchNumber,
                                CrossPromotionSettingsImpl settings);

    // Skips closed and installed apps; the one already shown in this launch wins, else the one
    // shown longest ago (the earlier on a tie).
    QCoro::Task<std::optional<CrossPromotionApp>> appToPromote();
    QCoro::Task<void> setBannerDisplayed(CrossPromotionApp app) { return m_settings.setBannerDisplayed(app); }
    QCoro::Task<void> setBannerClosed(CrossPromotionApp app) { return m_settings.setBannerClosed(app); }

private:
    std::vector<CrossPromotionApp> m_apps;
    qint64 m_launchNumber;
    CrossPromotionSettingsImpl m_settings;
};

// "https://" + the store's web host + "/app/id" + the app's store id.
struct AppStoreUrl {
    static QString& storeWebHost();
    static QUrl buildWebUrlForApp(CrossPromotionApp app);
};

// Opens the app when it is installed, else its store page; failures are swallowed.
struct CrossPromotionRedirect {
    static QCoro::Task<void> redirect(CrossPromotionApp app);
};

// Whether an app answers its scheme; a failed check counts as not installed.
QCoro::Task<bool> isCrossPromotionAppInstalled(CrossPromotionApp app);

} // namespace plinth
