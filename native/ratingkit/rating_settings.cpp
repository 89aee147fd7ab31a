/*
 * Keeps the rating prompt's state in the app's settings and decides at which launch the prompt is
 * due. shouldShowRatingAfter compares the launch count with a stored next launch and moves that
 * mark itself, so asking is not a pure query: one call affects the next. The user's stored answer
 * can stop the prompt whatever the count.
 */
#include "rating_settings.h"

#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"
#include "settings/user_experience_settings.h"

namespace ratingkit {

using corekit::SettingsProvider;

std::optional<VelmoraRatingScreenUserChoice> ratingScreenUserChoice(qint64 rawValue) {
    // A stored number outside 0 to 5 is no valid choice; the settings read it as noChoice.
    if (rawValue < 0 || rawValue > 5)
        return std::nullopt;
    return static_cast<VelmoraRatingScreenUserChoice>(rawValue);
}

bool VelmoraRatingSettings::wasRatingDisplayed() {
    const qint64 count = SettingsProvider::getUserExperienceSettings()->getRatingShowCount();
    // A stored choice means the prompt was seen even when the counter says 0, so the counter is
    // raised to agree.
    if (count == 0 && ratingScreenUserChoice() != VelmoraRatingScreenUserChoice::noChoice) {
        setRatingDisplayed();
        return true;
    }
    return count > 0;
}

qint64 VelmoraRatingSettings::nextLaunchWhenRatingShouldShow() const {
    return SettingsProvider::getAppSettings()->integerValue(kNextLaunchKey, 0);
}

VelmoraRatingScreenUserChoice VelmoraRatingSettings::ratingScreenUserChoice() const {
    const qint64 raw = SettingsProvider::getAppSettings()->integerValue(kUserChoiceKey, 0);
    return ratingkit::ratingScreenUserChoice(raw).value_or(VelmoraRatingScreenUserChoice::noChoice);
}

void VelmoraRatingSettings::setRatingDisplayed() {
    SettingsProvider::getUserExperienceSettings()->increaseRatingsShowCount();
}

void VelmoraRatingSettings::resetRatingDisplayed() {
    SettingsProvider::getUserExperienceSettings()->resetRatingsShowCount();
    setRatingScreenUserChoice(VelmoraRatingScreenUserChoice::noChoice);
}

void VelmoraRatingSettings::setNextLaunchWhenRatingShouldShow(qint64 launch) {
    SettingsProvider::getAppSettings()->setIntegerValue(launch, kNextLaunchKey);
}

void VelmoraRatingSettings::setRatingScreenUserChoice(VelmoraRatingScreenUserChoice choice) {
    SettingsProvider::getAppSettings()->setIntegerValue(static_cast<qint64>(choice), kUserChoiceKey);
}

bool shouldShowRatingAfter(VelmoraRatingSettings& settings, qint64 firstDelay, const std::function<bool()>& isOnline) {
    const qint64 launch = SettingsProvider::getUserExperienceSettings()->getLaunchCount();
    const qint64 next = settings.nextLaunchWhenRatingShouldShow();
    // Zero means no launch is set yet. This call only starts the wait: at launch 1 with a delay of
    // 5 the mark is 1 + 5 - 1 = 5.
    if (next == 0) {
        settings.resetRatingDisplayed();
        settings.setNextLaunchWhenRatingShouldShow(launch + firstDelay - 1);
        return false;
    }
    // Choices other than askLater end the prompting until the choice is reset.
    const auto choice = settings.ratingScreenUserChoice();
    if (choice != VelmoraRatingScreenUserChoice::noChoice && choice != VelmoraRatingScreenUserChoice::askLater)
        return false;
    if (launch < next)
        return false;
    if (isOnline && isOnline()) {
        // Set before the prompt appears: shown at launch 5, it is next due at 15.
        settings.setNextLaunchWhenRatingShouldShow(launch + 10);
        return true;
    }
    // Offline, or without a check, the next launch tries again.
    settings.setNextLaunchWhenRatingShouldShow(launch + 1);
    return false;
}

QString ratingFeedbackBodyContent(const QString& logReason, const QString& hostBody, const QString& text) {
    // Reason "crash", host text "v2" and text "Help" give [RF][crash]v2, an empty line, then Help.
    return QStringLiteral("[RF][") + logReason + QStringLiteral("]") + hostBody + QStringLiteral("\n\n") + text;
}

} // namespace ratingkit
