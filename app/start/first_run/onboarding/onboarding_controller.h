#pragma once
#include "secure_access/pin_entry_controller.h"
#include "themes/diary_theme.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

Q_MOC_INCLUDE("widgets/pickers/observables.h")

namespace diary {

class DateTimeObservable;

// The onboarding PIN page's entry: the PIN typed twice, as the settings set-up asks it, so that
// one mistyped digit cannot lock the user out. Nothing is stored here.
class OnboardingPinController : public diary::PinEntryController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the onboarding makes its own")
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY stateChanged)
public:
    using PinEntryController::PinEntryController;
    QString title() const override;
    // Both entries typed and equal, and the four digits still on the dots.
    bool confirmed() const;
    const QString& confirmedPin() const { return m_firstPin; }

protected:
    void onFourDigits(const QString& digits) override;

private:
    QString m_firstPin;
    bool m_matched = false;
};

// "/onboarding": the five pages (name, theme, reminder, PIN, tips), the values they collect,
// the pager moves and the finish, whose writes are all awaited before "/main" opens.
class OnboardingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool nameConfirmEnabled READ nameConfirmEnabled NOTIFY nameChanged)
    Q_PROPERTY(QString tipsTitle READ tipsTitle NOTIFY nameChanged)
    // One map per carousel card: "textForm", "background".
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    // The card the carousel starts on (the last one when the current theme has none).
    Q_PROPERTY(int startThemeIndex READ startThemeIndex NOTIFY chosenThemeChanged)
    Q_PROPERTY(QString chosenTheme READ chosenTheme NOTIFY chosenThemeChanged)
    Q_PROPERTY(diary::DateTimeObservable* notificationTime READ notificationTime CONSTANT)
    Q_PROPERTY(diary::OnboardingPinController* pinEntry READ pinEntry CONSTANT)
    Q_PROPERTY(QString recoveryEmail READ recoveryEmail NOTIFY recoveryEmailChanged)
    Q_PROPERTY(int pageCount READ pageCountValue CONSTANT)
    // The screen's height decides whether the PIN page's title moves into the header.
    Q_PROPERTY(qreal screenHeight READ screenHeight WRITE setScreenHeight NOTIFY pageChanged)
    Q_PROPERTY(bool smallScreen READ smallScreen NOTIFY pageChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY pageChanged)
    // The PIN page has its own keypad: the system keyboard does not shrink it.
    Q_PROPERTY(bool keyboardResize READ keyboardResize NOTIFY pageChanged)
    // The PIN page is the one on screen: its keypad takes the typed digits.
    Q_PROPERTY(bool pinPageShown READ pinPageShown NOTIFY pageChanged)
    Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)
public:
    static constexpr int pageCount = 5;
    static constexpr int pinPageIndex = 3;
    // Below this height the PIN page's title moves into the header.
    static constexpr int smallScreenHeight = 650;

    explicit OnboardingController(QObject* parent = nullptr);

    int page() const { return m_page; }
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    bool nameConfirmEnabled() const { return m_nameConfirmEnabled; }
    QString tipsTitle() const;
    QVariantList themes() const;
    int startThemeIndex() const;
    QString chosenTheme() const { return m_chosenTheme.toString(); }
    DateTimeObservable* notificationTime() const { return m_notificationTime; }
    OnboardingPinController* pinEntry() const { return m_pinEntry; }
    const QString& recoveryEmail() const { return m_recoveryEmail; }
    bool secureAccessChosen() const { return m_secureAccess; }
    int pageCountValue() const { return pageCount; }
    qreal screenHeight() const { return m_screenHeight; }
    void setScreenHeight(qreal height);
    bool smallScreen() const { return m_screenHeight > 0 && m_screenHeight < smallScreenHeight; }
    QString headerTitle() const;
    bool keyboardResize() const { return !pinPageShown(); }
    bool pinPageShown() const { return m_page == pinPageIndex; }
    bool finishing() const { return m_finishing; }

    // The page is shown: the first page's open event; the back gesture comes here.
    Q_INVOKABLE void opened();
    Q_INVOKABLE void removed();
    // The header's back button and the back gesture.
    Q_INVOKABLE void backTapped();

    Q_INVOKABLE void nameConfirmTapped();
    Q_INVOKABLE void nameSkipTapped();
    // The carousel settled on this card.
    Q_INVOKABLE void themeSettled(int index);
    Q_INVOKABLE void themeChooseTapped();
    Q_INVOKABLE void themeSkipTapped();
    Q_INVOKABLE void reminderConfirmTapped();
    Q_INVOKABLE void reminderSkipTapped();
    Q_INVOKABLE void pinConfirmTapped();
    Q_INVOKABLE void pinSkipTapped();
    Q_INVOKABLE void emailLinkTapped();
    Q_INVOKABLE void gotItTapped();

Q_SIGNALS:
    void pageChanged();
    void nameChanged();
    void chosenThemeChanged();
    void recoveryEmailChanged();
    void finishingChanged();

private:
    void moveTo(int page);
    void refreshReminderTime();
    static QCoro::Task<void> askRecoveryEmail(QPointer<OnboardingController> self);
    static QCoro::Task<void> finish(QPointer<OnboardingController> self);
    void setFinishing(bool finishing);

    int m_page = 0;
    int m_routeId = 0;
    bool m_open = false;
    bool m_closed = false;
    QString m_name;
    bool m_nameConfirmEnabled = false;
    std::vector<DiaryTheme> m_themes;
    DiaryTheme m_chosenTheme;
    DateTimeObservable* m_notificationTime;
    OnboardingPinController* m_pinEntry;
    QString m_recoveryEmail;
    bool m_secureAccess = false;
    qreal m_screenHeight = 0;
    bool m_finishing = false;
};

} // namespace diary
