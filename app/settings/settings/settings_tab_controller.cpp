/*
 * Handles taps on the settings rows: a handler sends its analytics event, if it has one, and then
 * pushes a route or starts a coroutine it does not wait for. The handlers keep no state apart from
 * the short guard on the rating row. The privacy row has its own small object, which asks the ads
 * plugin once and signals only if the answer changes what is shown.
 */
#include "settings_tab_controller.h"

#include "settings_screen_helpers.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "config/flavor_config.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "host_channels/feedback_utils.h"
#include "host_channels/native_interaction.h"
#include "service/analytics_service.h"
#include "models/model_scope.h"
#include "models/settings_model.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace diary {

using namespace settings_screens;

namespace {

void pushSettingsRoute(QLatin1String route)
{
    // The tab ignores what the screens return.
    NavigationService::navigator().pushNamed(QString(route));
}

QCoro::Task<void> askForUserName()
{
    // The pointer is used again after the dialog closes, so the model has to outlive the dialog.
    auto* settings = &settingsModel();
    const auto texts = AppLocalizations::externalStrings();
    TextInputDialogOptions options;
    options.title = texts->selectNameDialogTitle();
    options.hint = texts->selectNameDialogHint();
    const QString stored = settings->username();
    // Null means no name is stored and leaves the option at its default; a stored empty string is
    // not null and is still passed on.
    if (!stored.isNull())
        options.initialText = stored;
    options.gap = 46;
    options.leadingIcon = QStringLiteral("assets/common/name_field_icon.svg");
    const std::optional<QString> name = co_await showTextInputDialog(std::move(options));
    // No value means the dialog was cancelled. An empty string is a value, so it counts as a save
    // and is stored.
    if (!name) {
        track(SettingsTabEvents::nameDialogCancelClick());
        co_return;
    }
    track(SettingsTabEvents::nameDialogSaveClick());
    co_await settings->setUsername(*name);
}

} // namespace

bool SettingsTabController::showsDebugSection() const
{
    return !FlavorConfig::instance().isProduction();
}

QString SettingsTabController::debugSectionTitle() const
{
    return QStringLiteral("Debug. Current flavor: ") + FlavorConfig::instance().flavor();
}

void SettingsTabController::nameTapped()
{
    track(SettingsTabEvents::nameClick());
    platform::spawn(askForUserName());
}

void SettingsTabController::secureAccessTapped()
{
    track(SettingsTabEvents::secureAccessClick());
    pushSettingsRoute(routes::secureAccess);
}

void SettingsTabController::themesTapped()
{
    track(ThemesEvents::open(QStringLiteral("settings")));
    pushSettingsRoute(routes::themes);
}

void SettingsTabController::loggingTapped()
{
    // Unlike most of its neighbours, this row sends no event of its own.
    pushSettingsRoute(routes::logging);
}

void SettingsTabController::backupTapped()
{
    track(SettingsTabEvents::myDataBackupClick());
    pushSettingsRoute(routes::backupScreen);
}

void SettingsTabController::deleteDataTapped()
{
    track(SettingsTabEvents::myDataDeleteClick());
    pushSettingsRoute(routes::deleteData);
}

void SettingsTabController::dailyReminderTapped()
{
    track(SettingsTabEvents::dailyReminderClick());
    pushSettingsRoute(routes::dailyLoggingReminder);
}

void SettingsTabController::shareTapped()
{
    track(SettingsTabEvents::shareWithFriends());
    platform::spawn(NativeInteraction::instance().shareAppLink());
}

void SettingsTabController::feedbackTapped()
{
    track(SettingsTabEvents::sendFeedbackClick());
    platform::spawn(NativeInteraction::instance().showFeedback());
}

void SettingsTabController::privacyTapped()
{
    platform::spawn(AdsPlugin::instance().showPrivacyDialog());
}

// Opens the rating at most once per 300 ms, while the event goes out on every tap. With taps at 0,
// 200 and 350 ms, three events are sent but only the first and third open the rating. A blocked
// tap returns before the timer is started, so it does not lengthen the wait.
void SettingsTabController::rateTapped()
{
    track(SettingsTabEvents::rateAppClick());
    if (m_ratingGuard)
        return;
    platform::spawn(FeedbackUtils::showRating(true));
    m_ratingGuard = true;
    platform::TimerSource::current().singleShot(std::chrono::milliseconds(ratingGuardMs), this,
                                                [this] { m_ratingGuard = false; });
}

void SettingsTabController::debugTapped()
{
    pushSettingsRoute(routes::debug);
}

SettingsPrivacyItemState::SettingsPrivacyItemState(QObject* parent)
    : QObject(parent)
{
    // The object starts out hidden, and the question runs on its own, so creating the row never
    // waits for the host.
    platform::spawn(ask(this));
}

QCoro::Task<void> SettingsPrivacyItemState::ask(QPointer<SettingsPrivacyItemState> self)
{
    // A failed question leaves the row hidden; a host without the method is still reported.
    const bool shown = co_await AdsPlugin::instance().shouldShowPrivacyMenuItem();
    // The row may be gone by the time the answer arrives. An answer of false equals the initial
    // value, so it emits nothing.
    if (!self || self->m_shown == shown)
        co_return;
    self->m_shown = shown;
    Q_EMIT self->shownChanged();
}

} // namespace diary

#include "moc_settings_tab_controller.cpp"
