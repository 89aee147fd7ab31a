/*
 * Declares the widgets that collect a user's feedback: a modal stack with a bar, a screen that
 * lists reasons, a screen for free text, and the button and list cell they use. Each screen takes
 * its scheme and texts through configure() and reports through its own delegate interface. The
 * reasons screen reports the chosen reason with its index, the compose screen the text, and the
 * stack a cancel. The two screens do not refer to each other, so the code behind the delegates
 * decides what is pushed next. Delegates are held weakly as QObjects.
 */
#pragma once
#include "appearance/user_feedback_appearance.h"
#include "feedbackkit_views_export.h"
#include "user_feedback_reason.h"
#include "views/core_kit_bundle.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

// The Qt classes named here appear only as pointers, so a source file that uses their members has
// to include their Qt headers itself.
class QListWidget;
class QStackedWidget;
class QToolButton;

namespace feedbackkit {

// FeedbackKit's resources: the images "SelectedCheckmark" and "UnselectedCheckmark".
class FEEDBACKKITVIEWS_EXPORT UserFeedbackBundle : public corekit::ResourceBundleClass<UserFeedbackBundle> {
public:
    static QString resourceName() { return QStringLiteral("UserFeedbackResources"); }
    static const void* codeAnchor();
};

// The capsule button of both screens (Next, Send), coloured by the scheme for its state.
class FEEDBACKKITVIEWS_EXPORT FeedbackNavigationButton : public QPushButton {
    Q_OBJECT
public:
    explicit FeedbackNavigationButton(QWidget* parent = nullptr);
    AppearancePtr appearance() const { return m_appearance; }
    void configure(AppearancePtr appearance);
    QColor backgroundColor() const;
    // The three colour getters are public and const, so the colours for the present state can be
    // read without painting the button.
    QColor borderColor() const;
    QColor titleColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Qt reports a switch between enabled and disabled through changeEvent(), and that switch is
    // one of the state changes a button coloured by its state has to follow.
    void changeEvent(QEvent* event) override;

private:
    AppearancePtr m_appearance;
};

// Declared ahead because the delegate interface below names the controller before the class itself
// is defined.
class FeedbackNavigationController;
class FEEDBACKKITVIEWS_EXPORT FeedbackNavigationControllerDelegate {
public:
    virtual ~FeedbackNavigationControllerDelegate() = default;
    // The controller comes along as an argument, so one delegate object can serve several stacks
    // and tell them apart.
    virtual void feedbackNavigationControllerDidCancel(FeedbackNavigationController& controller) = 0;
};

// The modal stack of the feedback screens: a bar with Back (once a screen was pushed) and Cancel.
// Cancel, Escape and the window's close button leave the stack and tell the delegate;
// dismiss() closes it without telling.
class FEEDBACKKITVIEWS_EXPORT FeedbackNavigationController : public QDialog {
    Q_OBJECT
public:
    explicit FeedbackNavigationController(QWidget* rootViewController, QWidget* parent = nullptr);

    AppearancePtr appearance() const { return m_appearance; }
    void apply(AppearancePtr appearance);
    FeedbackNavigationControllerDelegate* feedbackNavigationControllerDelegate() const;
    // Takes a QObject because the interface is not one itself: a delegate class has to inherit
    // both QObject and the interface. The stack does not own it.
    void setFeedbackNavigationControllerDelegate(QObject* delegate) { m_delegate = delegate; }

    void pushViewController(QWidget* viewController);
    QWidget* topViewController() const;
    int depth() const;
    // Window-modal over the presenter's window, at its size.
    void presentFrom(QWidget* presenter);
    // Follows the widget's visibility, so hiding the dialog by whatever route also makes this
    // false.
    bool isPresented() const { return isVisible(); }
    void dismiss();
    QToolButton* cancelButton() const { return m_cancel; }
    QToolButton* backButton() const { return m_back; }
    void cancelButtonTapped();

    static constexpr int kBarHeight = 44;

protected:
    // QDialog sends both Escape and the window's close button through reject(), so this one
    // override covers the two ways out that do not pass through the Cancel button.
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateBar();
    AppearancePtr m_appearance;
    // QPointer turns null when the delegate is destroyed, so a delegate that dies before the stack
    // leaves no dangling pointer behind.
    QPointer<QObject> m_delegate;
    QWidget* m_bar;
    QToolButton* m_back;
    QToolButton* m_cancel;
    QLabel* m_barTitle;
    QStackedWidget* m_stack;
    bool m_dismissing = false;
};

class FeedbackReasonsViewController;
class FEEDBACKKITVIEWS_EXPORT FeedbackReasonsViewControllerDelegate {
public:
    virtual ~FeedbackReasonsViewControllerDelegate() = default;
    // Carries the index beside the reason, so the receiver need not search the list for it.
    virtual void feedbackController(FeedbackReasonsViewController& controller, const UserFeedbackReasonPtr& reason,
                                    int index) = 0;
};

// One reason of the list: its text and a round checkmark.
class FEEDBACKKITVIEWS_EXPORT FeedbackReasonTableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackReasonTableViewCell(QWidget* parent = nullptr);
    QLabel* reasonLabel() const { return m_reasonLabel; }
    QLabel* checkmarkImageView() const { return m_checkmark; }
    AppearancePtr appearance() const { return m_appearance; }
    void configure(const UserFeedbackReason& reason, AppearancePtr appearance);
    void setSelected(bool selected);
    // Answers from the cell's own flag, which is kept apart from the selection of the list widget;
    // code that changes one has to keep the other in step.
    bool isSelected() const { return m_selected; }
    // The colour the checkmark is drawn in; none without a scheme.
    std::optional<QColor> checkmarkTint() const;

private:
    void drawCheckmark();
    QLabel* m_reasonLabel;
    QLabel* m_checkmark;
    AppearancePtr m_appearance;
    QImage m_image;
    QImage m_highlightedImage;
    bool m_selected = false;
};

// A title, the list of reasons and Next, which is enabled once a reason is chosen.
class FEEDBACKKITVIEWS_EXPORT FeedbackReasonsViewController : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackReasonsViewController(QWidget* parent = nullptr);
    static FeedbackReasonsViewController* create();

    FeedbackReasonsViewControllerDelegate* delegate() const;
    // The screen does not own the delegate and does not keep it alive; the caller has to hold it
    // for as long as answers are wanted.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QListWidget* reasonTableView() const { return m_list; }
    FeedbackNavigationButton* nextButton() const { return m_next; }
    // A reference to the member, not a copy: it must not be used after the controller is gone, and
    // a caller that wants to keep the list has to copy it.
    const std::vector<UserFeedbackReasonPtr>& reasons() const { return m_reasons; }
    int selectedIndex() const { return m_selectedIndex; }
    FeedbackReasonTableViewCell* cell(int row) const;

    // The list is taken by value, so a caller that no longer needs its own can move it in.
    void configure(AppearancePtr appearance, const QString& title, std::vector<UserFeedbackReasonPtr> reasons);
    void selectRow(int row);
    void nextButtonTapped();

private:
    void applyAppearance();
    QPointer<QObject> m_delegate;
    QLabel* m_titleLabel;
    QListWidget* m_list;
    FeedbackNavigationButton* m_next;
    // Optional, so that a title never given can be told apart from an empty one.
    std::optional<QString> m_titleText;
    AppearancePtr m_appearance;
    std::vector<UserFeedbackReasonPtr> m_reasons;
    // Starts at 0 rather than -1, so the value 0 alone does not tell whether the first reason was
    // chosen or none yet.
    int m_selectedIndex = 0;
};

class FeedbackComposeViewController;
class FEEDBACKKITVIEWS_EXPORT FeedbackComposeViewControllerDelegate {
public:
    virtual ~FeedbackComposeViewControllerDelegate() = default;
    virtual void feedbackComposeController(FeedbackComposeViewController& controller, const QString& text) = 0;
};

// A title, the free-text field with its hint, and Send, enabled while the field holds text.
class FEEDBACKKITVIEWS_EXPORT FeedbackComposeViewController : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackComposeViewController(QWidget* parent = nullptr);
    static FeedbackComposeViewController* create();

    FeedbackComposeViewControllerDelegate* delegate() const;
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPlainTextEdit* feedbackTextView() const { return m_text; }
    FeedbackNavigationButton* sendButton() const { return m_send; }
    const QString& titleText() const { return m_titleText; }
    AppearancePtr appearance() const { return m_appearance; }
    // Stores the scheme and does nothing more; recolouring is the separate step applyAppearance().
    void setAppearance(AppearancePtr appearance) { m_appearance = std::move(appearance); }
    void setTitleText(const QString& title);
    bool isHintShowing() const { return m_hintShowing; }

    void configure(AppearancePtr appearance, const QString& title);
    void applyAppearance();
    void sendButtonTapped();

protected:
    // An event filter sees the events of the object it is installed on before that object does,
    // and returning true keeps them from it. That lets this screen react to events that go to a
    // child widget and not to itself.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showHint();
    void setTextColour(const QColor& colour);
    QPointer<QObject> m_delegate;
    QLabel* m_titleLabel;
    QPlainTextEdit* m_text;
    FeedbackNavigationButton* m_send;
    QString m_titleText;
    AppearancePtr m_appearance;
    bool m_hintShowing = true;
};

} // namespace feedbackkit
