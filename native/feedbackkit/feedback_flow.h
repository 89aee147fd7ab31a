#pragma once
#include "feedbackkit_export.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace feedbackkit {

// What a choice on the first list leads to, by its position in allTopLevelReasons.
struct FEEDBACKKIT_EXPORT TopLevelStep {
    enum class Kind { nothing, compose, issues, writeReview } kind = Kind::nothing;
    QString composeTitleKey; // for compose
};
FEEDBACKKIT_EXPORT TopLevelStep topLevelStep(int index, bool hasIssueReasons);

// "https://<store host>/app/id<store id>?action=write-review" for the running app; none without a
// descriptor or store id, or when the address is not valid.
FEEDBACKKIT_EXPORT std::optional<QUrl> writeReviewUrl();
// The same with another path before the store id (the rating alert's page has "/app/").
FEEDBACKKIT_EXPORT std::optional<QUrl> writeReviewUrl(const QString& pathBeforeId);

// What the feedback mail's body gets after the diagnostic line: the chosen topic's code, the
// host's addition, a blank line and the user's text.
FEEDBACKKIT_EXPORT QString feedbackBodyContent(const QString& logReason, const QString& hostBody, const QString& text);

} // namespace feedbackkit
