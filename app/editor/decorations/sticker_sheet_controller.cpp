/*
 * Keeps the selected sticker tab in step with the list's scroll position and tracks which packs
 * still show a promotion dot. A scroll passes through tabForScroll to select, which moves the tab,
 * clears that pack's dot and stores the click in the preferences. A tap moves the tab and hands
 * back a scroll position, but leaves the dots alone. The dots start switched off and come on only
 * through refreshPromotions, which reads the preferences asynchronously.
 */
#include "sticker_sheet_controller.h"

#include "decoration_catalogue.h"
#include "host_channels/native_interaction.h"
#include "service/preferences_service.h"

#include <QPointer>
#include <algorithm>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

namespace {

// Section i counts from seven pixels before its computed start.
constexpr double sectionSlack = 7;
// Share of a section's height added to the offset while scrolling back, so the earlier tab is
// taken later than the forward switch point would give.
constexpr double backwardHysteresis = 0.4;

QList<double> toHeights(const QVariantList& values) {
    QList<double> heights;
    for (const QVariant& value : values)
        heights.append(value.toDouble());
    return heights;
}

} // namespace

StickerSheetController::StickerSheetController(QObject* parent)
    : StickerSheetController(platform::ServiceLocator::instance().get<PreferencesService>(),
                             [] { return NativeInteraction::instance().isNewUser(); }, parent) {}

StickerSheetController::StickerSheetController(std::shared_ptr<PreferencesService> prefs, IsNewUser isNewUser, QObject* parent)
    : QObject(parent), m_prefs(std::move(prefs)), m_isNewUser(std::move(isNewUser)) {}

StickerSheetController::~StickerSheetController() = default;

QVariantList StickerSheetController::requiredPromotions() const {
    QVariantList list;
    for (bool required : m_required)
        list.append(required);
    return list;
}

// The key contains the pack's name, so renaming a pack loses the click stored under the old key.
QString StickerSheetController::packClickedKey(int pack) {
    return QStringLiteral("is_pack_type_") + nameOf(stickerPacks[pack]) + QStringLiteral("_clicked");
}

// With heights of 100 and an offset of 160, scrolling forward gives tab 1, since 2 * 100 - 7 = 193
// is above 160. Scrolling back raises the threshold to 200, so tab 2 stays until the offset drops
// below 153. A section of height 0 yields -7 and is never chosen for an offset of 0 or more.
std::optional<int> StickerSheetController::tabForScroll(const QList<double>& heights, double offset, bool towardsStart) {
    for (int i = 0; i < int(stickerPacks.size()); ++i) {
        const double h = i < heights.size() ? heights[i] : 0;
        const double threshold = towardsStart ? offset + backwardHysteresis * h : offset;
        if ((i + 1) * h - sectionSlack > threshold)
            return i;
    }
    return std::nullopt;
}

// Adds up the heights before the tab: with heights of 100, tab 2 gives 7 + 200 = 207. Heights
// missing from the list add nothing.
double StickerSheetController::scrollTargetForTab(const QList<double>& heights, int index) {
    double target = sectionSlack;
    for (int i = 0; i < index && i < heights.size(); ++i)
        target += heights[i];
    return target;
}

void StickerSheetController::refreshPromotions() {
    platform::spawn(loadPromotions());
}

// m_required is indexed by pack, so it needs an entry for each element of stickerPacks.
QCoro::Task<void> StickerSheetController::loadPromotions() {
    // The controller can be destroyed while the answer is awaited, so no member may be touched
    // after the co_await until this pointer is checked.
    QPointer<StickerSheetController> self(this);
    for (int i = 0; i < int(stickerPacks.size()); ++i) {
        const bool isNewUser = co_await m_isNewUser();
        if (!self)
            co_return;
        if (!isPromotedPack(stickerPacks[i]) || isNewUser)
            continue;
        const bool required = !m_prefs->getBool(packClickedKey(i));
        if (m_required[i] != required) {
            m_required[i] = required;
            Q_EMIT requiredPromotionsChanged();
        }
    }
}

void StickerSheetController::listScrolled(const QVariantList& heights, double pixels, double minExtent, bool towardsStart) {
    // Pixels below the minimum extent, as in an overscroll at the top, count as offset 0.
    const auto tab = tabForScroll(toHeights(heights), std::max(0.0, pixels - minExtent), towardsStart);
    if (tab)
        select(*tab);
}

double StickerSheetController::tabTapped(int index, const QVariantList& heights) {
    if (m_currentTab != index) {
        m_currentTab = index;
        Q_EMIT currentTabChanged();
    }
    return scrollTargetForTab(toHeights(heights), index);
}

void StickerSheetController::select(int index) {
    if (m_currentTab != index) {
        m_currentTab = index;
        Q_EMIT currentTabChanged();
    }
    // Checked even when the tab did not change, so scrolling within the pack already selected
    // clears its dot too.
    if (isPromotedPack(stickerPacks[index]) && m_required[index]) {
        // Cleared before the write is started, so the next scroll event does not start another
        // one.
        m_required[index] = false;
        platform::spawn(m_prefs->setBool(packClickedKey(index), true));
        Q_EMIT requiredPromotionsChanged();
    }
}

} // namespace diary

#include "moc_sticker_sheet_controller.cpp"
