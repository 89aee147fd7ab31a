#pragma once
#include "settings_table_cell.h"

namespace settingskit {

// The base of host-defined rows; adds nothing to the plain row.
class SETTINGSKITVIEWS_EXPORT BaseCustomTableViewCell : public SettingsTableCell {
    Q_OBJECT
public:
    using SettingsTableCell::SettingsTableCell;
};

} // namespace settingskit
