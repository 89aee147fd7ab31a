#pragma once
#include "CellModels/settings_cell_protocols.h"

namespace settingskit {

class SETTINGSKIT_EXPORT SettingsSectionProtocol {
public:
    virtual ~SettingsSectionProtocol() = default;
    virtual std::optional<QString> headerTitle() const = 0;
    virtual std::optional<QString> footerTitle() const = 0;
    virtual CellModelList cells() const = 0;
    virtual void setCells(CellModelList cells) = 0;
};
using SectionPtr = std::shared_ptr<SettingsSectionProtocol>;

class SETTINGSKIT_EXPORT SwitchableSettingsSectionProtocol : public virtual SettingsSectionProtocol {
public:
    virtual void setSwitchesOnTintColor(const QColor& color) = 0;
};

class SETTINGSKIT_EXPORT CheckmarkableSettingsSectionProtocol : public virtual SettingsSectionProtocol {
public:
    virtual void setCheckmarkTintColor(const QColor& color) = 0;
};

class SETTINGSKIT_EXPORT VolumeSettingsSectionProtocol : public virtual SettingsSectionProtocol {
public:
    virtual void setMinimumTrackTintColor(const QColor& color) = 0;
};

// A section that handles row selection itself. Its settable property is the side its checkmarks
// stand on.
class SETTINGSKIT_EXPORT SingleSelectableSectionProtocol : public virtual SettingsSectionProtocol {
public:
    virtual CheckmarkSide checkmarkSide() const = 0;
    virtual void setCheckmarkSide(CheckmarkSide side) = 0;
    virtual void didSelectRow(const IndexPath& path) = 0;
};

// The section that holds a roll-up row; the row asks it to show or hide its nested rows.
class SETTINGSKIT_EXPORT RollUpCellModelDelegate : public virtual SettingsSectionProtocol {
public:
    virtual void removeModel(const QUuid& id) = 0;
    virtual void appendRolledModels(const CellModelList& models, const QUuid& afterModelId) = 0;
    virtual std::optional<int> modelIndex(const QUuid& id) const = 0;
};

// The container of a roll-up row's nested rows; never a section of its own.
class SETTINGSKIT_EXPORT RollUpSettingsSectionProtocol {
public:
    virtual ~RollUpSettingsSectionProtocol() = default;
    virtual CellModelList cells() const = 0;
    virtual void setCells(CellModelList cells) = 0;
    virtual void setSwitchesOnTintColor(const QColor& color) = 0;
};

} // namespace settingskit
