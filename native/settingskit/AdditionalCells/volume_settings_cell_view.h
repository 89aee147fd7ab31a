#pragma once
#include "AdditionalCells/settings_volume_view.h"
#include "settings_table_cell.h"

namespace settingskit {

// A 44-high row holding the volume slider, inset 12 above and below and 16 at the sides.
class SETTINGSKITVIEWS_EXPORT VolumeSettingsCellView : public SettingsTableCell {
    Q_OBJECT
public:
    explicit VolumeSettingsCellView(TableCellStyle style = TableCellStyle::defaultStyle, QString reuseIdentifier = {},
                                    QWidget* parent = nullptr);
    QWidget* containerView() const { return m_containerView; }
    SettingsVolumeView* volumeView() const { return m_volumeView; }

private:
    QWidget* m_containerView;
    SettingsVolumeView* m_volumeView;
};

} // namespace settingskit
