/*
 * Finds out which edition of an app can be launched by turning each candidate's URL scheme into a
 * link and asking the current UrlOpener about it. isInstalled() stops at the answer; openApp()
 * walks the same candidates in the same order, opens the first match and otherwise builds a store
 * link.
 */
#include "app/app_interactor.h"

#include "app/url_opener.h"
#include "app/velmora_application.h"

#include <QUrl>
#include <vector>

namespace corekit {

namespace {

// The result holds plain pointers, so the caller must keep both the app and the counterpart alive
// while using it.
std::vector<const IVelmoraApplication*> candidates(const IVelmoraApplication& app,
                                                   const std::shared_ptr<IVelmoraApplication>& counterpart) {
    if (!counterpart)
        return {&app};
    if (app.isFree() && !counterpart->isFree())
        return {counterpart.get(), &app};
    return {&app, counterpart.get()};
}

std::optional<QUrl> launchLink(const IVelmoraApplication& app) {
    QUrl url(app.customURLScheme(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<AppInteractorSource> appInteractorSourceFromRaw(int raw) {
    if (raw == 0)
        return AppInteractorSource::store;
    if (raw == 1)
        return AppInteractorSource::installedApp;
    return std::nullopt;
}

bool AppInteractor::isInstalled(const IVelmoraApplication& app) {
    const auto counterpart = app.counterpartApp();
    const auto opener = UrlOpener::current();
    for (const IVelmoraApplication* candidate : candidates(app, counterpart))
        if (auto url = launchLink(*candidate); url && opener->canOpen(*url))
            return true;
    return false;
}

AppInteractorSource AppInteractor::openApp(const IVelmoraApplication& app) {
    // This strong pointer keeps the counterpart alive through the loop.
    const auto counterpart = app.counterpartApp();
    const auto opener = UrlOpener::current();
    for (const IVelmoraApplication* candidate : candidates(app, counterpart))
        if (auto url = launchLink(*candidate); url && opener->canOpen(*url)) {
            opener->open(*url);
            return AppInteractorSource::installedApp;
        }
    // With id 123 the path becomes /app/id123, on the catalogue's store host.
    QUrl store;
    store.setScheme(QStringLiteral("itms-apps"));
    store.setHost(VelmoraApplication::shared()->storeHost());
    store.setPath(QStringLiteral("/app/id") + app.iTunesAppId());
    if (store.isValid())
        opener->open(store);
    return AppInteractorSource::store;
}

} // namespace corekit
