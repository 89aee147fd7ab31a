/*
 * Builds the feedback reasons and the fixed lists made of them. The shorter constructors all feed
 * the four-argument one, which turns text keys into localized strings. The catalogue functions
 * pair a text key with a short code, mostly through make, and the list functions assemble them in
 * display order. Since each call creates new objects, setting an action on one reason leaves other
 * lists unaffected.
 */
#include "user_feedback_reason.h"

#include "localization.h"

namespace feedbackkit {

using localekit::Localization;

// Only the two keys are localized. The log code is stored as given, so it stays the same in every
// language.
UserFeedbackReason::UserFeedbackReason(const QString& reasonKey, QString logReason, const QString& composeTitleKey,
                                       ReasonAction action)
    : m_localizedReason(Localization::text(reasonKey)), m_logReason(std::move(logReason)),
      m_composeTitle(Localization::text(composeTitleKey)), m_action(std::move(action)) {}

// The reason key doubles as the title key, so the compose screen is headed by the text the user
// picked.
UserFeedbackReason::UserFeedbackReason(const QString& reasonKey, QString logReason)
    : UserFeedbackReason(reasonKey, std::move(logReason), reasonKey, nullptr) {}

UserFeedbackReason::UserFeedbackReason(const QString& reasonKey, QString logReason, const QString& composeTitleKey)
    : UserFeedbackReason(reasonKey, std::move(logReason), composeTitleKey, nullptr) {}

UserFeedbackReason::UserFeedbackReason(const QString& reasonKey, QString logReason, ReasonAction action)
    : UserFeedbackReason(reasonKey, std::move(logReason), reasonKey, std::move(action)) {}

void UserFeedbackReason::invokeAction(QObject* viewController) {
    // Asks the virtual action() and not the member, so a subclass override counts. The local copy
    // keeps the function alive even if it calls setAction on this reason. An empty action does
    // nothing.
    if (const auto run = action())
        run(*this, viewController);
}

bool UserFeedbackReason::isEqual(const UserFeedbackReason& other) const {
    // The exact type must match too, so a subclass instance never equals a base one, even with the
    // same text.
    return typeid(*this) == typeid(other) && m_localizedReason == other.m_localizedReason;
}

namespace {
// Reasons made here use their key for the title as well. Leaving out the action stores an empty
// one, which leads to the compose screen.
UserFeedbackReasonPtr make(const char* key, const char* code, ReasonAction action = nullptr) {
    return std::make_shared<UserFeedbackReason>(QLatin1String(key), QLatin1String(code), std::move(action));
}
} // namespace

UserFeedbackReasonPtr UserFeedbackReason::badDesignReason() { return make("rating_issue_1", "TDLM"); }
UserFeedbackReasonPtr UserFeedbackReason::functionMissingReason() { return make("rating_issue_2", "TFIN"); }
UserFeedbackReasonPtr UserFeedbackReason::complicatedToUseReason() { return make("rating_issue_3", "ICTU"); }
UserFeedbackReasonPtr UserFeedbackReason::muchAdsReason() { return make("rating_issue_4", "LOAD"); }
// Has the same key and code as the version without an action, so the two compare equal under
// isEqual.
UserFeedbackReasonPtr UserFeedbackReason::muchAdsReason(ReasonAction action) {
    return make("rating_issue_4", "LOAD", std::move(action));
}
UserFeedbackReasonPtr UserFeedbackReason::localizationMistakesReason() { return make("rating_issue_5", "TAIM"); }
UserFeedbackReasonPtr UserFeedbackReason::experienceIssueReason() { return make("feedback_i_experienced_an_issue", "IEAI"); }
UserFeedbackReasonPtr UserFeedbackReason::haveIdeaReason() { return make("feedback_i_have_an_idea_to_share", "IHAI"); }
UserFeedbackReasonPtr UserFeedbackReason::loveAppReason() { return make("feedback_i_love_your_app", "ILYA"); }
// Built without make because its title differs from its row: the row shows "feedback_other", while
// the compose screen is headed by "feedback_how_can_we_help_you".
UserFeedbackReasonPtr UserFeedbackReason::otherReason() {
    return std::make_shared<UserFeedbackReason>(QStringLiteral("feedback_other"), QStringLiteral("O"),
                                                QStringLiteral("feedback_how_can_we_help_you"));
}

// An empty adsAction is allowed; the ads entry, at index 3, then behaves like its neighbours.
std::vector<UserFeedbackReasonPtr> UserFeedbackReason::allGlobalReasons(ReasonAction adsAction) {
    return {badDesignReason(), functionMissingReason(), complicatedToUseReason(), muchAdsReason(std::move(adsAction)),
            localizationMistakesReason(), otherReason()};
}

std::vector<UserFeedbackReasonPtr> UserFeedbackReason::allGlobalExceptOtherReasons(ReasonAction adsAction) {
    return {badDesignReason(), functionMissingReason(), complicatedToUseReason(), muchAdsReason(std::move(adsAction)),
            localizationMistakesReason()};
}

std::vector<UserFeedbackReasonPtr> UserFeedbackReason::allGlobalExceptAdsReasons() {
    return {badDesignReason(), functionMissingReason(), complicatedToUseReason(), localizationMistakesReason(),
            otherReason()};
}

// With the ads entry left out, the localization entry moves from index 4 to 3, so positions do not
// carry over between these lists.
std::vector<UserFeedbackReasonPtr> UserFeedbackReason::allGlobalExceptOtherAndAdsReasons() {
    return {badDesignReason(), functionMissingReason(), complicatedToUseReason(), localizationMistakesReason()};
}

std::vector<UserFeedbackReasonPtr> UserFeedbackReason::allTopLevelReasons() {
    // Positions are 0 issue, 1 idea, 2 love and 3 other. Reordering them changes the index handed
    // to topLevelStep, so both must change together.
    return {experienceIssueReason(), haveIdeaReason(), loveAppReason(), otherReason()};
}

} // namespace feedbackkit
