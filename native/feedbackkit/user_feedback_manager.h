/*
 * Declares what a host needs to run the feedback screens: the manager, the listener it reports to
 * and a message-box alert for mail. A host sets its delegates, then calls showFeedback; from there
 * the screens and the mail call back into the manager's overrides. The manager keeps the chosen
 * code and the entered text between those callbacks, and answers the mail's questions by asking
 * the host's delegates and filling in defaults.
 */
#pragma once
#include "feedback_screens.h"
#include "mail/mail_feedback.h"

namespace feedbackkit {

class UserFeedbackManager;

// The host's listener; every member is optional.
class FEEDBACKKITVIEWS_EXPORT UserFeedbackManagerDelegate {
public:
    virtual ~UserFeedbackManagerDelegate() = default;
    virtual void userFeedbackManagerDidCancel(UserFeedbackManager&) {}
    virtual void userFeedbackManagerDidComplete(UserFeedbackManager&) {}
    // With nullopt the manager answers kPortraitMask.
    virtual std::optional<int> supportedInterfaceOrientations() const { return std::nullopt; }
    // With nullopt the manager answers false.
    virtual std::optional<bool> isDarkMode() const { return std::nullopt; }
};

// Drives the feedback flow for the host: the topic, optionally the concrete issue, the text, then
// the mail to the support address (or, for "I love your app", the store's write-review page).
// The host keeps it alive while the flow is on screen.
class FEEDBACKKITVIEWS_EXPORT UserFeedbackManager : public QObject,
                                                    public FeedbackReasonsViewControllerDelegate,
                                                    public FeedbackComposeViewControllerDelegate,
                                                    public FeedbackNavigationControllerDelegate,
                                                    public MailFeedbackDelegate,
                                                    public AdditionalMailFeedbackDelegate {
    Q_OBJECT
public:
    // Starts with no issues and the light appearance.
    UserFeedbackManager();
    // The reasons fill the second list, the concrete issues; the topics on the first screen always
    // come from allTopLevelReasons.
    UserFeedbackManager(std::vector<UserFeedbackReasonPtr> reasons, AppearancePtr appearance);
    ~UserFeedbackManager() override;

    const std::vector<UserFeedbackReasonPtr>& reasons() const { return m_reasons; }
    AppearancePtr appearance() const { return m_appearance; }
    // Null before the first showFeedback and again once the controller has been destroyed.
    FeedbackNavigationController* feedbackNavigationController() const { return m_navigation.data(); }
    FeedbackReasonsViewController* topLevelFeedbackController() const { return m_topLevel.data(); }
    FeedbackReasonsViewController* issuesFeedbackController() const { return m_issues.data(); }
    const QString& enteredText() const { return m_enteredText; }
    const QString& selectedReasonLogName() const { return m_selectedReasonLogName; }
    AdditionalMailFeedbackDelegate* externalMailFeedbackDelegate() const;
    // Takes a QObject so that its destruction can be tracked. The object must also implement
    // AdditionalMailFeedbackDelegate, or the mail is built without host additions. Ownership stays
    // with the caller.
    void setExternalMailFeedbackDelegate(QObject* delegate) { m_external = delegate; }
    UserFeedbackManagerDelegate* delegate() const;
    // The same rule holds here with UserFeedbackManagerDelegate: an object that lacks the
    // interface is accepted but gets no callbacks.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    // The presenter may be null, in which case the navigation controller gets no parent window.
    void showFeedback(QWidget* presenter);

    void feedbackController(FeedbackReasonsViewController& sender, const UserFeedbackReasonPtr& reason, int index) override;
    void feedbackComposeController(FeedbackComposeViewController& controller, const QString& text) override;
    void feedbackNavigationControllerDidCancel(FeedbackNavigationController& controller) override;
    bool mailFeedbackDidCancel(MailFeedback& mail) override;
    bool mailFeedbackDidComplete(MailFeedback& mail) override;
    std::optional<QStringList> additionalMailToRecipients() const override;
    std::optional<QString> additionalMailSubjectContent() const override;
    std::optional<QString> additionalMailBodyContent() const override;
    std::optional<QList<MailAttachment>> mailAttachments() const override;
    std::optional<bool> isDarkMode() const override;
    std::optional<int> supportedInterfaceOrientations() const override;

    static constexpr int kPortraitMask = 2;

private:
    void showIssuesFeedbackController();
    void showComposeController(const QString& title);
    void showRating();
    // Shared end of both mail outcomes; the flag only selects which listener callback runs.
    void finishMail(bool completed);

    std::vector<UserFeedbackReasonPtr> m_reasons;
    AppearancePtr m_appearance;
    // A QPointer does not own its target, so the destructor deletes the controller explicitly.
    QPointer<FeedbackNavigationController> m_navigation;
    // This and m_issues serve to recognise the sender in feedbackController, so they must be set
    // before a list can report a choice.
    QPointer<FeedbackReasonsViewController> m_topLevel;
    QPointer<FeedbackReasonsViewController> m_issues;
    // Keeps the last submitted text; showFeedback does not reset it.
    QString m_enteredText;
    // Empty until the first choice, then the code of the most recent one on either list.
    QString m_selectedReasonLogName;
    QPointer<QObject> m_external;
    QPointer<QObject> m_delegate;
};

// The cannot-send alert as a window-modal message box over the screen.
class FEEDBACKKITVIEWS_EXPORT MessageBoxMailAlert : public MailUnavailableAlertPresenter {
public:
    // Returns while the box is still open. The callback may be empty; otherwise it runs when the
    // box finishes.
    void present(QObject* presenter, const QString& title, const QString& message, const QString& buttonTitle,
                 std::function<void()> dismissed) override;
};

} // namespace feedbackkit
