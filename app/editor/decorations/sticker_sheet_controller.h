#pragma once
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

class PreferencesService;

// The sticker sheet's logic: which pack tab is selected as the list scrolls, where a tab tap
// scrolls to, and the promotion dots of the packs that are new to users who had the app before.
class StickerSheetController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    // One bool per pack, in tab order.
    Q_PROPERTY(QVariantList requiredPromotions READ requiredPromotions NOTIFY requiredPromotionsChanged)
public:
    using IsNewUser = std::function<QCoro::Task<bool>()>;

    // From QML: the locator's preferences and the host's new-user answer.
    explicit StickerSheetController(QObject* parent = nullptr);
    StickerSheetController(std::shared_ptr<PreferencesService> prefs, IsNewUser isNewUser, QObject* parent = nullptr);
    ~StickerSheetController() override;

    int currentTab() const { return m_currentTab; }
    QVariantList requiredPromotions() const;

    static QString packClickedKey(int pack);

    // The tab the list's scroll selects, none when it stays. `heights` are the sections' rendered
    // heights (0 for one not laid out); `offset` the scroll pixels less the minimum extent.
    static std::optional<int> tabForScroll(const QList<double>& heights, double offset, bool towardsStart);
    // Where a tap on tab `index` scrolls the list to.
    static double scrollTargetForTab(const QList<double>& heights, int index);

    // Asks again which packs show a dot (the sheet's dependencies were (re)established).
    Q_INVOKABLE void refreshPromotions();
    // Every scroll of the list: `towardsStart` while the user scrolls back to the top.
    Q_INVOKABLE void listScrolled(const QVariantList& heights, double pixels, double minExtent, bool towardsStart);
    // A tab tap: selects the tab and gives where the list should scroll.
    Q_INVOKABLE double tabTapped(int index, const QVariantList& heights);

Q_SIGNALS:
    void currentTabChanged();
    void requiredPromotionsChanged();

private:
    QCoro::Task<void> loadPromotions();
    void select(int index);

    std::shared_ptr<PreferencesService> m_prefs;
    IsNewUser m_isNewUser;
    QList<bool> m_required{false, false, false, false};
    int m_currentTab = 0;
};

} // namespace diary
