/*
 * Declares the have-a-problem flow and the listener that hears how it ends. The manager is the
 * delegate of the reasons screen, the text screen and the mail, so their callbacks come back to it
 * and move the flow on. The host's mail delegate adds to the mail, while the listener answers for
 * style and orientation and gets the outcome. Both are held weakly as QObject and cast when
 * needed.
 */
#pragma once
#include "feedback_screens.h"
#include "mail/mail_feedback.h"
#include "ratingkit_views_export.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace ratingkit {

class VelmoraAlertRatingFeedbackManager;

// Told about the end of the rating feedback flow; every member is optional.
class RATINGKITVIEWS_EXPORT VelmoraAlertRatingFeedbackManagerDelegate {
public:
    virtual ~VelmoraAlertRatingFeedbackManagerDelegate() = default;
    // nullopt leaves the choice to the manager, which falls back to portrait here and to light in
    // isDarkMode.
    virtual std::optional<int> supportedInterfaceOrientations() const { return std::nullopt; }
    virtual std::optional<bool> isDarkMode() const { return std::nullopt; }
    virtual void feedbackManagerDidCancel(VelmoraAlertRatingFeedbackManager&) {}
    virtual void feedbackManagerDidComplete(VelmoraAlertRatingFeedbackManager&) {}
};

// The have-a-problem flow of the rating prompt on FeedbackKit's screens: reasons, free text, mail.
// Its mails carry "[RF][<reason>]" so they can be told from other feedback.
class RATINGKITVIEWS_EXPORT VelmoraAlertRatingFeedbackManager : public QObject,
                                                                 public feedbackkit::FeedbackReasonsViewControllerDelegate,
                                                                 public feedbackkit::FeedbackComposeViewControllerDelegate,
                                                                 public feedbackkit::MailFeedbackDelegate,
                                                                 public feedbackkit::AdditionalMailFeedbackDelegate {
    Q_OBJECT
public:
    VelmoraAlertRatingFeedbackManager();
    VelmoraAlertRatingFeedbackManager(std::vector<feedbackkit::UserFeedbackReasonPtr> reasons,
                                      feedbackkit::AppearancePtr appearance);
    ~VelmoraAlertRatingFeedbackManager() override;

    feedbackkit::AdditionalMailFeedbackDelegate* externalMailFeedbackDelegate() const;
    // Not owned. The object must also implement AdditionalMailFeedbackDelegate, or the getter
    // above returns null and the mail carries only the flow's own content.
    void setExternalMailFeedbackDelegate(QObject* delegate) { m_external = delegate; }
    VelmoraAlertRatingFeedbackManagerDelegate* feedbackDelegate() const;
    void setFeedbackDelegate(QObject* delegate) { m_feedbackDelegate = delegate; }

    const std::vector<feedbackkit::UserFeedbackReasonPtr>& reasons() const { return m_reasons; }
    feedbackkit::AppearancePtr appearance() const { return m_appearance; }
    // Null before showFeedback and again once the window is deleted.
    feedbackkit::FeedbackNavigationController* feedbackNavigationController() const { return m_navigation.data(); }
    feedbackkit::FeedbackReasonsViewController* reasonsViewController() const { return m_reasonsScreen.data(); }
    const QString& enteredText() const { return m_enteredText; }
    const QString& selectedReasonLogName() const { return m_selectedReasonLogName; }

    // Each call that gets a screen replaces the earlier navigation window. A null presenter gives
    // a window without a parent.
    virtual void showFeedback(QWidget* presenter);

    void feedbackController(feedbackkit::FeedbackReasonsViewController& controller,
                            const feedbackkit::UserFeedbackReasonPtr& reason, int index) override;
    void feedbackComposeController(feedbackkit::FeedbackComposeViewController& controller, const QString& text) override;
    std::optional<QStringList> additionalMailToRecipients() const override;
    std::optional<QString> additionalMailSubjectContent() const override;
    // The one part the manager adds to itself: the reason tag, the host's content, then the
    // entered text.
    std::optional<QString> additionalMailBodyContent() const override;
    std::optional<QList<feedbackkit::MailAttachment>> mailAttachments() const override;
    bool mailFeedbackDidCancel(feedbackkit::MailFeedback& mail) override;
    bool mailFeedbackDidComplete(feedbackkit::MailFeedback& mail) override;
    std::optional<int> supportedInterfaceOrientations() const override;
    std::optional<bool> isDarkMode() const override;

    static constexpr int kPortraitMask = 2;

private:
    void showComposeController(const QString& title);
    void finishMail(bool completed);

    QPointer<QObject> m_external;
    QPointer<QObject> m_feedbackDelegate;
    std::vector<feedbackkit::UserFeedbackReasonPtr> m_reasons;
    feedbackkit::AppearancePtr m_appearance;
    // The manager deletes it in its destructor; the weak pointer covers a window that was deleted
    // earlier.
    QPointer<feedbackkit::FeedbackNavigationController> m_navigation;
    QPointer<feedbackkit::FeedbackReasonsViewController> m_reasonsScreen;
    // Written when the text screen hands over its text and read when the mail's body is built.
    QString m_enteredText;
    // Stays from one flow to the next until a reason without its own action is picked.
    QString m_selectedReasonLogName;
};

} // namespace ratingkit
