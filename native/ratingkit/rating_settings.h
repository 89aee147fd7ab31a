#pragma once
#include "ratingkit_export.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace ratingkit {

// The user's answer to the rating prompt, stored by its raw value.
enum class VelmoraRatingScreenUserChoice : int {
    noChoice = 0,
    likeIt = 1,
    haveProblem = 2,
    reservedThree = 3,
    reservedFour = 4,
    askLater = 5,
};

// 0 to 5 only; anything else is no choice.
RATINGKIT_EXPORT std::optional<VelmoraRatingScreenUserChoice> ratingScreenUserChoice(qint64 rawValue);

// The prompt's memory in the app's user defaults; every instance sees the same values.
class RATINGKIT_EXPORT VelmoraRatingSettings {
public:
    VelmoraRatingSettings() = default;
    virtual ~VelmoraRatingSettings() = default;

    // A show count of 0 with a stored answer counts as displayed once (and is raised to 1).
    virtual bool wasRatingDisplayed();
    virtual qint64 nextLaunchWhenRatingShouldShow() const;
    virtual VelmoraRatingScreenUserChoice ratingScreenUserChoice() const;
    virtual void setRatingDisplayed();
    virtual void resetRatingDisplayed();
    virtual void setNextLaunchWhenRatingShouldShow(qint64 launch);
    virtual void setRatingScreenUserChoice(VelmoraRatingScreenUserChoice choice);

private:
    static inline const QString kUserChoiceKey = QStringLiteral("ratingScreenUserChoiceKey");
    static inline const QString kNextLaunchKey = QStringLiteral("nextLaunchWhenRatingShouldShowKey");
};

// Whether the prompt may show at this launch. The first call ever only schedules the launch
// count + firstDelay - 1; a true answer moves the schedule ten launches on, an offline due launch
// one. `isOnline` is asked only when the prompt is due.
RATINGKIT_EXPORT bool shouldShowRatingAfter(VelmoraRatingSettings& settings, qint64 firstDelay,
                                            const std::function<bool()>& isOnline);

// The rating feedback mail's body addition: "[RF][<log name>]<host body>", a blank line, the text.
RATINGKIT_EXPORT QString ratingFeedbackBodyContent(const QString& logReason, const QString& hostBody,
                                                   const QString& text);

} // namespace ratingkit
