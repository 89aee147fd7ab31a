#pragma once
#include "settings_table_cell.h"

namespace settingskit {

// Title at the leading side, the detail at the trailing side in the secondary colour, whatever
// style it is asked for.
class SETTINGSKITVIEWS_EXPORT DetailSettingsCellView : public SettingsTableCell {
    Q_OBJECT
public:
    explicit DetailSettingsCellView(TableCellStyle style = TableCellStyle::defaultStyle, QString reuseIdentifier = {},
                                    QWidget* parent = nullptr);
};

} // namespace settingskit
