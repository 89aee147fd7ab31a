#pragma once
#include "settingskit_export.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace settingskit {

class SettingsViewControllerConfiguration;
class DisclosureDetailCellDelegate;

// A row's place in a table: the section, then the row inside it.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// Only these raw values are valid.
enum class CheckmarkSide : int { left = 0, right = 1 };
enum class RollUpCellStyle : int { plain = 0, toggle = 1 };

// The table that shows the rows, as the models see it: a roll-up row tells it which rows appeared
// or went away after the section's list changed.
class SETTINGSKIT_EXPORT SettingsTable {
public:
    virtual ~SettingsTable() = default;
    virtual void beginUpdates() = 0;
    virtual void insertRows(const QList<IndexPath>& paths) = 0;
    virtual void deleteRows(const QList<IndexPath>& paths) = 0;
    virtual void endUpdates() = 0;
};

// A switch control as a switch row's model reads it.
class SETTINGSKIT_EXPORT ISwitchControl {
public:
    virtual ~ISwitchControl() = default;
    virtual bool isOn() const = 0;
};

// The kind of a row is decided by which of these a model implements.
class SETTINGSKIT_EXPORT SettingsCellProtocol {
public:
    virtual ~SettingsCellProtocol() = default;
    virtual QUuid id() const = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
};
using CellModelPtr = std::shared_ptr<SettingsCellProtocol>;
using CellModelList = std::vector<CellModelPtr>;

// Receives the screen that shows the row.
using PlainCellAction = std::function<void(QObject* viewController)>;
using ToggleAction = std::function<void(bool)>;

class SETTINGSKIT_EXPORT SettingsCellPlainProtocol : public virtual SettingsCellProtocol {
public:
    virtual PlainCellAction action() const = 0;
    virtual void setAction(PlainCellAction action) = 0;
};

class SETTINGSKIT_EXPORT SettingsCellDetailProtocol : public virtual SettingsCellProtocol {
public:
    virtual std::optional<QString> detail() const = 0;
    virtual void setDetail(std::optional<QString> detail) = 0;
};

class SETTINGSKIT_EXPORT SettingsCellSwitchProtocol : public virtual SettingsCellProtocol {
public:
    virtual bool isOn() const = 0;
    // Calls the action with the value, also when it does not change.
    virtual void setIsOn(bool on) = 0;
    virtual QColor onTintColor() const = 0;
    virtual void setOnTintColor(const QColor& color) = 0;
    virtual ToggleAction action() const = 0;
    virtual void setAction(ToggleAction action) = 0;
    virtual void setSwitchIsOn(bool on) = 0;
    virtual void switchChange(const ISwitchControl& control) = 0;
};

class SETTINGSKIT_EXPORT SettingsCellRollUpProtocol : public virtual SettingsCellSwitchProtocol {
public:
    virtual CellModelList rolledCellModels() const = 0;
    virtual void setRolledCellModels(CellModelList models) = 0;
    virtual RollUpCellStyle style() const = 0;
    virtual void setStyle(RollUpCellStyle style) = 0;
    // Weak: the table that shows the row, an object implementing SettingsTable.
    virtual QObject* tableView() const = 0;
    virtual void setTableView(QObject* table) = 0;
    virtual std::optional<IndexPath> indexPath() const = 0;
    virtual void setIndexPath(std::optional<IndexPath> path) = 0;
};

class SETTINGSKIT_EXPORT SettingsCellCheckmarkProtocol : public virtual SettingsCellProtocol {
public:
    virtual bool isOn() const = 0;
    // Calls the action with the value, also when it does not change.
    virtual void setIsOn(bool on) = 0;
    virtual QColor tintColor() const = 0;
    virtual void setTintColor(const QColor& color) = 0;
    virtual CheckmarkSide checkmarkSide() const = 0;
    virtual void setCheckmarkSide(CheckmarkSide side) = 0;
    virtual ToggleAction action() const = 0;
    virtual void setAction(ToggleAction action) = 0;
    virtual void setCheckmarkIsOn(bool on) = 0;
};

// The target screen is held strongly from the moment the row is made.
class SETTINGSKIT_EXPORT SettingsCellDisclosureProtocol : public virtual SettingsCellProtocol {
public:
    virtual std::shared_ptr<QObject> viewController() const = 0;
    virtual void setViewController(std::shared_ptr<QObject> viewController) = 0;
    virtual bool isModal() const = 0;
};

class SETTINGSKIT_EXPORT SettingsCellDisclosureDetailProtocol : public virtual SettingsCellProtocol {
public:
    virtual std::shared_ptr<QObject> viewController() const = 0;
    virtual void setViewController(std::shared_ptr<QObject> viewController) = 0;
    // Weak: the screen that shows the row, an object implementing DisclosureDetailCellDelegate.
    virtual DisclosureDetailCellDelegate* delegate() const = 0;
    virtual void setDelegate(QObject* delegate) = 0;
    virtual std::optional<QString> detail() const = 0;
    virtual void setDetail(std::optional<QString> detail) = 0;
    virtual bool isModal() const = 0;
    virtual void updateDetailTitle(const std::optional<QString>& title) = 0;
};

class SETTINGSKIT_EXPORT SettingsCellVolumeProtocol : public virtual SettingsCellProtocol {
public:
    virtual std::optional<QColor> minimumTrackTintColor() const = 0;
    virtual void setMinimumTrackTintColor(std::optional<QColor> color) = 0;
};

// A host-defined row that the host draws and handles itself.
class SETTINGSKIT_EXPORT CustomCellProtocol : public virtual SettingsCellProtocol {};

// Both are implemented by the screen controller.
class SETTINGSKIT_EXPORT DisclosureDetailCellDelegate {
public:
    virtual ~DisclosureDetailCellDelegate() = default;
    virtual void updateTableView() = 0;
};

class SETTINGSKIT_EXPORT DisclosureDetailCellUpdatable {
public:
    virtual ~DisclosureDetailCellUpdatable() = default;
    virtual std::shared_ptr<SettingsCellDisclosureDetailProtocol> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<SettingsCellDisclosureDetailProtocol> delegate) = 0;
    virtual std::shared_ptr<SettingsViewControllerConfiguration> configuration() const = 0;
    virtual void setConfiguration(std::shared_ptr<SettingsViewControllerConfiguration> configuration) = 0;
};

} // namespace settingskit
