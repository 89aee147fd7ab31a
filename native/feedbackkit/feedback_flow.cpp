/*
 * Decides where a choice on the first feedback list leads, builds the store link for writing a
 * review and puts together the body of the feedback mail. The functions keep no state of their
 * own; the link depends on the shared application catalogue.
 */
#include "feedback_flow.h"

#include "app/velmora_application.h"

#include <QUrlQuery>

namespace feedbackkit {

TopLevelStep topLevelStep(int index, bool hasIssueReasons) {
    using Kind = TopLevelStep::Kind;
    // Without issue reasons, index 0 opens the same message page as index 3. Any other index, such
    // as -1, gives Kind::nothing.
    switch (index) {
    case 0:
        return hasIssueReasons ? TopLevelStep{Kind::issues, {}} : TopLevelStep{Kind::compose, QStringLiteral("feedback_how_can_we_help_you")};
    case 1:
        return {Kind::compose, QStringLiteral("feedback_tell_us_your_amazing_idea")};
    case 2:
        return {Kind::writeReview, {}};
    case 3:
        return {Kind::compose, QStringLiteral("feedback_how_can_we_help_you")};
    default:
        return {};
    }
}

std::optional<QUrl> writeReviewUrl() {
    return writeReviewUrl(QStringLiteral("/app/id"));
}

std::optional<QUrl> writeReviewUrl(const QString& pathBeforeId) {
    const auto catalogue = corekit::VelmoraApplication::shared();
    const auto current = catalogue->current();
    if (!current || current->iTunesAppId().isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(catalogue->storeHost());
    url.setPath(pathBeforeId + current->iTunesAppId());
    // The host is tested separately, so an empty store host yields no link.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("write-review"));
    url.setQuery(query);
    return url;
}

QString feedbackBodyContent(const QString& logReason, const QString& hostBody, const QString& text) {
    return QStringLiteral("[F][") + logReason + QStringLiteral("]") + hostBody + QStringLiteral("\n\n") + text;
}

} // namespace feedbackkit
