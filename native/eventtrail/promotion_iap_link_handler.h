#pragma once
#include "eventtrail_export.h"
#include "launch/launch_url_handler.h"

#include <QVariantMap>

namespace eventtrail {

// Records store-campaign links (host "log.campaign.iap-event", as written) as the usage event
// "AppStoreEventLinkOpen" with the link's query as parameters; every other link goes on.
// The query is outside input: at most kMaxParameters names of letters, digits, "_", "-" and "."
// up to kMaxNameLength characters, values up to kMaxValueLength characters; anything else is
// dropped and counted in one console line.
class EVENTTRAIL_EXPORT PromotionIAPLinkHandler : public corekit::LaunchURLHandler {
public:
    static constexpr const char* kHost = "log.campaign.iap-event";
    static constexpr const char* kEventName = "AppStoreEventLinkOpen";
    static constexpr int kMaxParameters = 20;
    static constexpr int kMaxNameLength = 40;
    static constexpr int kMaxValueLength = 200;

    bool handle(const corekit::LaunchLink& link) override;

    // The parameters of a query: a later value of a name replaces an earlier one, an item without
    // "=" removes the name. `dropped` counts the items refused by the limits.
    static QVariantMap parameters(const QUrl& url, int* dropped = nullptr);
};

} // namespace eventtrail
