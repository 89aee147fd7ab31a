#pragma once
#include "settings_table_cell.h"

namespace settingskit {

// A title and the current choice, with the disclosure mark. When both do not fit, the choice is
// shortened first; it ends 4 points from the content edge.
class SETTINGSKITVIEWS_EXPORT DisclosureDetailSettingsCellView : public SettingsTableCell {
    Q_OBJECT
public:
    explicit DisclosureDetailSettingsCellView(TableCellStyle style = TableCellStyle::defaultStyle,
                                              QString reuseIdentifier = {}, QWidget* parent = nullptr);
    QWidget* containerView() const { return m_containerView; }
    ElidingLabel* titleLabel() const { return m_titleLabel; }
    ElidingLabel* detailLabel() const { return m_detailLabel; }

    static constexpr int kSpacing = 4;
    static constexpr int kTrailingInset = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void applyPalette() override;

private:
    void layoutLabels();
    QWidget* m_containerView = nullptr;
    ElidingLabel* m_titleLabel = nullptr;
    ElidingLabel* m_detailLabel = nullptr;
};

} // namespace settingskit
