/*
 * Leads a new user through five pages and holds the answers until the last one is confirmed. Page
 * changes go through moveTo, which records the page's open event and tells QML. The name, theme,
 * PIN and recovery address stay in members until finish stores them in a fixed order and opens the
 * main screen; the reminder is the exception and is stored when its page is confirmed. opened has
 * to be called while this page's route is on top, because the back handling keeps that route's id.
 * The PIN page has its own small controller that compares two entries.
 */
#include "onboarding_controller.h"

#include "analytics/analytics_events.h"
#include "daily_reminders/daily_reminder_model.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/string_utils.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "host_channels/native_interaction.h"
#include "secure_access/secure_access_model.h"
#include "secure_access/secure_access_validator.h"
#include "secure_access/pin_write_failure.h"
#include "service/analytics_service.h"
#include "settings/settings_screen_helpers.h"
#include "themes/theme_manager.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "widgets/pickers/observables.h"

#include <async/spawn.h>
#include <time/local_time.h>

namespace diary {

using namespace settings_screens;

namespace {

std::shared_ptr<const gen::AppLocalizations> texts()
{
    return AppLocalizations::externalStrings();
}

AnalyticsEvent openEvent(int page)
{
    // Page 4, the last one, takes the default branch.
    switch (page) {
    case 0:
        return OnboardingScreenEvents::nameOpen();
    case 1:
        return GoalOnboardingAbTestEvents::themeOpen();
    case 2:
        return OnboardingScreenEvents::reminderOpen();
    case 3:
        return OnboardingScreenEvents::pinOpen();
    default:
        return OnboardingScreenEvents::welcomeOpen();
    }
}

} // namespace

// --- PIN entry ---------------------------------------------------------------------------

QString OnboardingPinController::title() const
{
    // An empty first PIN means that the first entry is still to come, so the title changes as soon
    // as one has been taken.
    return m_firstPin.isEmpty() ? texts()->setUpPin() : texts()->confirmPin();
}

bool OnboardingPinController::confirmed() const
{
    // m_matched is not cleared once set, so the digits now typed are compared as well. After 1234
    // twice this is true; removing the 4 leaves 123 and makes it false, and typing the 4 again
    // makes it true. The flag is needed too: without it the first entry would count as its own
    // confirmation.
    return m_matched && pin()->value() == m_firstPin;
}

void OnboardingPinController::onFourDigits(const QString& digits)
{
    // The first four digits are taken as the PIN and later ones are compared with it. After 1234,
    // an entry of 1243 is rejected and m_firstPin stays 1234, so the next try is still measured
    // against the first entry.
    if (m_firstPin.isEmpty()) {
        takeFirstPin(digits, [this](const QString& first) { m_firstPin = first; });
    } else if (digits == m_firstPin) {
        m_matched = true;
        notifyState();
    } else {
        reject();
    }
}

// --- the flow ----------------------------------------------------------------------------

OnboardingController::OnboardingController(QObject* parent)
    : QObject(parent)
    , m_chosenTheme(ThemeManager::instance().theme())
    , m_notificationTime(new DateTimeObservable({}, this))
    , m_pinEntry(new OnboardingPinController(this))
{
    // The list of light themes that are not gifts is made once and does not change afterwards, so
    // a card's index keeps its meaning for themeSettled and startThemeIndex.
    for (const DiaryTheme& theme : DiaryTheme::themesList())
        if (!theme.isDark() && theme.featureType() != FeatureType::gift)
            m_themes.push_back(theme);
    refreshReminderTime();
    // Every digit typed or removed may change whether the PIN can be confirmed.
    connect(m_pinEntry->pin(), &PinController::changed, m_pinEntry, &PinEntryController::stateChanged);
}

void OnboardingController::opened()
{
    // A second call must not set the back handler or send the first page's event again.
    if (m_open)
        return;
    m_open = true;
    auto& navigator = NavigationService::navigator();
    m_routeId = navigator.topRouteId();
    // On the first page the gesture leaves the flow; on the others it goes one page back.
    navigator.setBackHandler(m_routeId, [this] { backTapped(); });
    // Sent from here because moveTo ignores the page already shown, so page 0 would get no event
    // at the start.
    track(openEvent(0));
}

void OnboardingController::removed()
{
    // Stops the back handling and the move to the main screen; a finish already running still
    // completes its writes.
    m_closed = true;
    m_pinEntry->removed();
}

void OnboardingController::backTapped()
{
    // While the answers are being stored the page must not change under the running finish.
    if (m_closed || m_finishing)
        return;
    if (m_page == 0) {
        auto& navigator = NavigationService::navigator();
        // Pops only while this page is on top; otherwise another route would be closed in its
        // place.
        if (navigator.topRouteId() == m_routeId)
            navigator.pop();
        return;
    }
    moveTo(m_page - 1);
}

void OnboardingController::moveTo(int page)
{
    // Accepts 0 to 4 and drops a move to the current page, so a repeated call sends no second
    // event and no signal.
    if (page < 0 || page >= pageCount || page == m_page)
        return;
    m_page = page;
    // A page shown again reads the stored reminder time afresh.
    if (page == 2)
        refreshReminderTime();
    track(openEvent(page));
    Q_EMIT pageChanged();
}

void OnboardingController::refreshReminderTime()
{
    // The date is only a carrier for the time of day: a stored 20:30 becomes 2020-01-01 20:30, and
    // reminderConfirmTapped reads back just the time. A time picked but not confirmed is replaced
    // here by the stored one.
    auto* reminder = models().get<DailyReminderModel>();
    m_notificationTime->setValue(platform::localDateTime(
        QDate(2020, 1, 1), QTime(reminder->reminderHour(), reminder->reminderMinute())));
}

void OnboardingController::setScreenHeight(qreal height)
{
    // qFuzzyCompare does not work when one value is 0, which is the starting height, so 1 is added
    // to both sides. The page signal is sent because smallScreen and headerTitle depend on the
    // height and are announced by it.
    if (qFuzzyCompare(1 + height, 1 + m_screenHeight))
        return;
    m_screenHeight = height;
    Q_EMIT pageChanged();
}

QString OnboardingController::headerTitle() const
{
    // On the PIN page a height of 640 gives the title, while 650 gives none because the limit
    // itself is not small. A height of 0, not set yet, gives none either.
    return smallScreen() && m_page == pinPageIndex ? texts()->password() : QString();
}

// --- name --------------------------------------------------------------------------------

void OnboardingController::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The name is kept as typed and trimmed only for this test, so spaces alone leave the confirm
    // button off. The flag is set before the signal because both properties share it.
    m_nameConfirmEnabled = !name.trimmed().isEmpty();
    Q_EMIT nameChanged();
}

QString OnboardingController::tipsTitle() const
{
    const QString name = m_name.trimmed();
    if (name.isEmpty())
        return texts()->onboardingTipsTitle();
    return StringUtils::format(texts()->onboardingTipsTitlePersonal(), {name});
}

void OnboardingController::nameConfirmTapped()
{
    if (!m_nameConfirmEnabled)
        return;
    track(OnboardingScreenEvents::nameConfirm());
    moveTo(1);
}

void OnboardingController::nameSkipTapped()
{
    track(OnboardingScreenEvents::nameSkip());
    // Clears what was typed, so the tips page uses its general title and finish stores an empty
    // name.
    setName(QString());
    moveTo(1);
}

// --- theme -------------------------------------------------------------------------------

QVariantList OnboardingController::themes() const
{
    QVariantList out;
    for (const DiaryTheme& theme : m_themes)
        out << QVariantMap{{QStringLiteral("textForm"), theme.toString()},
                           {QStringLiteral("background"), theme.diaryBackgroundImagePath()}};
    return out;
}

int OnboardingController::startThemeIndex() const
{
    // With five cards and no match the result is 4. An empty list would give -1, an index that
    // themeSettled ignores.
    const auto it = std::find(m_themes.begin(), m_themes.end(), m_chosenTheme);
    // A dark or gift theme has no card: the card before the first, the last one.
    return it == m_themes.end() ? static_cast<int>(m_themes.size()) - 1
                                : static_cast<int>(it - m_themes.begin());
}

void OnboardingController::themeSettled(int index)
{
    // The range is tested before the element is read. The choice is only remembered here; finish
    // stores it.
    if (index < 0 || index >= static_cast<int>(m_themes.size()) || m_themes[index] == m_chosenTheme)
        return;
    m_chosenTheme = m_themes[index];
    Q_EMIT chosenThemeChanged();
}

void OnboardingController::themeChooseTapped()
{
    // The theme the user chose on the page, not the one still applied.
    track(GoalOnboardingAbTestEvents::themeConfirm(m_chosenTheme.toString()));
    moveTo(2);
}

void OnboardingController::themeSkipTapped()
{
    track(GoalOnboardingAbTestEvents::themeSkip());
    // Undoes what the carousel has settled on, so that finish stores the theme the app already
    // has.
    m_chosenTheme = ThemeManager::instance().theme();
    Q_EMIT chosenThemeChanged();
    moveTo(2);
}

// --- reminder ----------------------------------------------------------------------------

void OnboardingController::reminderConfirmTapped()
{
    const QTime time = m_notificationTime->value().time();
    // Stored at once rather than in finish, so it stays even when the user leaves the flow later.
    models().get<DailyReminderModel>()->setReminderSettings(models(), true, time.hour(), time.minute());
    track(OnboardingScreenEvents::reminderOpen());
    moveTo(3);
}

void OnboardingController::reminderSkipTapped()
{
    track(OnboardingScreenEvents::reminderSkip());
    moveTo(3);
}

// --- PIN ---------------------------------------------------------------------------------

void OnboardingController::pinConfirmTapped()
{
    if (!m_pinEntry->confirmed())
        return;
    // The event tells only whether a recovery address was given, never the address itself.
    track(OnboardingScreenEvents::pinConfirm(m_recoveryEmail.isEmpty() ? QStringLiteral("no_recovery")
                                                                      : QStringLiteral("recovery")));
    // Just the choice is noted; finish reads it and stores the PIN.
    m_secureAccess = true;
    moveTo(4);
}

void OnboardingController::pinSkipTapped()
{
    track(OnboardingScreenEvents::pinSkip());
    // Digits and an address entered earlier stay in memory, but finish ignores them while this is
    // false.
    m_secureAccess = false;
    moveTo(4);
}

void OnboardingController::emailLinkTapped()
{
    track(OnboardingScreenEvents::setEmailClick());
    platform::spawn(askRecoveryEmail(this));
}

QCoro::Task<void> OnboardingController::askRecoveryEmail(QPointer<OnboardingController> self)
{
    track(OnboardingScreenEvents::setEmailFormShow());
    TextInputDialogOptions options;
    options.title = texts()->recoveryEmail();
    options.description = texts()->onboardingEmailDialogDescription();
    options.hint = texts()->recoveryEmail();
    // self needs no test yet: a QCoro task runs at once up to its first suspension, so the
    // controller that started it is still there.
    options.initialText = self->m_recoveryEmail;
    options.keyboardType = QStringLiteral("email");
    options.validator = [](const QString& text) { return SecureAccessValidator::isEmailValid(text); };
    options.leadingIcon = QStringLiteral("assets/onboarding_screen/mail_icon.svg");
    const std::optional<QString> email = co_await showTextInputDialog(std::move(options));
    // A cancelled dialog gives an empty optional and keeps the address entered before.
    if (!email) {
        track(OnboardingScreenEvents::setEmailFormCancel());
        co_return;
    }
    track(OnboardingScreenEvents::setEmailFormSave());
    // The controller may have been destroyed while the dialog was open; the save event has been
    // sent by then in either case.
    if (!self)
        co_return;
    self->m_recoveryEmail = email->trimmed();
    Q_EMIT self->recoveryEmailChanged();
}

// --- finish ------------------------------------------------------------------------------

void OnboardingController::gotItTapped()
{
    // finish sets the flag before its first wait, so a second tap already finds it set and starts
    // no second run.
    if (m_finishing)
        return;
    track(OnboardingScreenEvents::welcomeConfirm());
    platform::spawn(finish(this));
}

void OnboardingController::setFinishing(bool finishing)
{
    if (finishing == m_finishing)
        return;
    m_finishing = finishing;
    Q_EMIT finishingChanged();
}

QCoro::Task<void> OnboardingController::finish(QPointer<OnboardingController> self)
{
    self->setFinishing(true);
    auto& settings = settingsModel();
    auto* secure = models().get<SecureAccessModel>();
    // The answers are copied before the first wait, since the controller may be gone afterwards
    // and the writes must still go on.
    const QString name = self->m_name.trimmed();
    const bool withPin = self->m_secureAccess;
    const QString pin = self->m_pinEntry->confirmedPin();
    const QString email = self->m_recoveryEmail;
    const DiaryTheme theme = self->m_chosenTheme;

    co_await settings.setUsername(name);
    if (withPin) {
        // The e-mail is stored only once the keyring holds the PIN; when it cannot, the user
        // stays on the PIN page to try again or skip.
        std::exception_ptr failure;
        try {
            co_await secure->setPin(pin);
            co_await secure->setPinRecoveryEmail(email);
        } catch (...) {
            failure = std::current_exception();
        }
        // co_await is not allowed inside a catch handler, so the exception is carried out of it
        // and reported here. A failure of either write leads here.
        if (failure) {
            co_await reportPinNotStored(failure);
            if (self) {
                // Opens the back handling and the last page's button again. The first-launch
                // setting and the theme are not written on this path; the name already is, and a
                // new try writes it again.
                self->setFinishing(false);
                self->moveTo(pinPageIndex);
            }
            co_return;
        }
        platform::spawn(NativeInteraction::instance().setWindowSecureAttribute(true));
    }
    // Comes after the PIN so that a failed PIN write leaves the first launch open.
    co_await settings.setIsFirstLaunch();
    co_await settings.setTheme(theme);
    track(OnboardingScreenEvents::mainScreenOpen());
    // A page that has gone skips only the navigation. The predicate is false for any route, so no
    // earlier page stays to go back to.
    if (self && !self->m_closed) {
        NavigationService::navigator().pushNamedAndRemoveUntil(
            QString(routes::main), [](const Route&) { return false; },
            QVariant::fromValue(MainScreenArguments::fromOnboarding()));
    }
    co_await NativeInteraction::instance().setOnboardingIsCompleted();
}

} // namespace diary

#include "moc_onboarding_controller.cpp"
