#pragma once
#include "feedbackkit_export.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace feedbackkit {

class UserFeedbackReason;
using UserFeedbackReasonPtr = std::shared_ptr<UserFeedbackReason>;
// Runs instead of the compose screen; receives the reason and the feedback screens' stack.
using ReasonAction = std::function<void(UserFeedbackReason& reason, QObject* viewController)>;

// One topic a user can pick in a feedback flow: the text shown, the code written into the mail,
// the compose screen's title, and an optional action. Texts are looked up once, when it is made.
class FEEDBACKKIT_EXPORT UserFeedbackReason {
public:
    UserFeedbackReason() = default;
    UserFeedbackReason(const QString& reasonKey, QString logReason, const QString& composeTitleKey, ReasonAction action);
    UserFeedbackReason(const QString& reasonKey, QString logReason);
    UserFeedbackReason(const QString& reasonKey, QString logReason, const QString& composeTitleKey);
    UserFeedbackReason(const QString& reasonKey, QString logReason, ReasonAction action);
    virtual ~UserFeedbackReason() = default;

    const QString& localizedReason() const { return m_localizedReason; }
    const QString& logReason() const { return m_logReason; }
    const QString& composeTitle() const { return m_composeTitle; }
    virtual ReasonAction action() const { return m_action; }
    virtual void setAction(ReasonAction action) { m_action = std::move(action); }
    virtual void invokeAction(QObject* viewController);

    // Equal when the shown texts are; code, title and action are not compared.
    bool isEqual(const UserFeedbackReason& other) const;
    friend bool operator==(const UserFeedbackReason& a, const UserFeedbackReason& b) { return a.isEqual(b); }

    // The catalogue: every call makes a new instance.
    static UserFeedbackReasonPtr badDesignReason();
    static UserFeedbackReasonPtr functionMissingReason();
    static UserFeedbackReasonPtr complicatedToUseReason();
    static UserFeedbackReasonPtr muchAdsReason();
    static UserFeedbackReasonPtr muchAdsReason(ReasonAction action);
    static UserFeedbackReasonPtr localizationMistakesReason();
    static UserFeedbackReasonPtr experienceIssueReason();
    static UserFeedbackReasonPtr haveIdeaReason();
    static UserFeedbackReasonPtr loveAppReason();
    static UserFeedbackReasonPtr otherReason();

    // The ready-made lists, new instances in a fixed order.
    static std::vector<UserFeedbackReasonPtr> allGlobalReasons(ReasonAction adsAction);
    static std::vector<UserFeedbackReasonPtr> allGlobalExceptOtherReasons(ReasonAction adsAction);
    static std::vector<UserFeedbackReasonPtr> allGlobalExceptAdsReasons();
    static std::vector<UserFeedbackReasonPtr> allGlobalExceptOtherAndAdsReasons();
    // The first level; the feedback manager acts on a choice by its position.
    static std::vector<UserFeedbackReasonPtr> allTopLevelReasons();

private:
    QString m_localizedReason;
    QString m_logReason;
    QString m_composeTitle;
    ReasonAction m_action;
};

} // namespace feedbackkit
