/*
 * Holds the state of each kind of settings row behind the protocol interfaces, so that a screen
 * can read a row and change it without knowing the concrete class. Setters mostly just store; the
 * ones that turn a row on or off also run its action, and updateDetailTitle also notifies the
 * screen. A roll-up row needs its section delegate, table and index path set before opening it can
 * move rows in the table. Links from a row up to its section, table or screen are weak, while
 * target screens and nested rows are held strongly.
 */
#pragma once
#include "CellModels/settings_cell_protocols.h"
#include "Extensions/system_colors.h"
#include "Extensions/weak_interface.h"

namespace settingskit {

// Declared only, which is enough for the weak_ptr kept here; code that calls the section needs the
// full type, as cell_models.cpp does.
class RollUpCellModelDelegate;

// Every model gets a new id when it is made; identity matters, so models are shared, never copied.

class SETTINGSKIT_EXPORT PlainCellModel : public SettingsCellPlainProtocol {
public:
    PlainCellModel(QString title, PlainCellAction action);
    QUuid id() const override { return m_id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    PlainCellAction action() const override { return m_action; }
    void setAction(PlainCellAction action) override { m_action = std::move(action); }

private:
    // A const id stays the same for the model's life and also rules out assigning one model to
    // another.
    const QUuid m_id;
    QString m_title;
    PlainCellAction m_action;
};

class SETTINGSKIT_EXPORT DetailCellModel : public SettingsCellDetailProtocol {
public:
    // A detail of nullopt means there is none, which is distinct from an empty string.
    DetailCellModel(QString title, std::optional<QString> detail);
    QUuid id() const override { return m_id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    std::optional<QString> detail() const override { return m_detail; }
    void setDetail(std::optional<QString> detail) override { m_detail = std::move(detail); }

private:
    const QUuid m_id;
    QString m_title;
    std::optional<QString> m_detail;
};

class SETTINGSKIT_EXPORT SwitchCellModel : public SettingsCellSwitchProtocol {
public:
    SwitchCellModel(QString title, bool isOn, ToggleAction action);
    QUuid id() const override { return m_id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    bool isOn() const override { return m_isOn; }
    void setIsOn(bool on) override;
    QColor onTintColor() const override { return m_onTintColor; }
    // Stores the colour without telling anyone; it shows when the row is next read.
    void setOnTintColor(const QColor& color) override { m_onTintColor = color; }
    ToggleAction action() const override { return m_action; }
    void setAction(ToggleAction action) override { m_action = std::move(action); }
    // A plain switch row has no nested rows to move, so this equals setIsOn; in RollUpCellModel
    // the two differ.
    void setSwitchIsOn(bool on) override { setIsOn(on); }
    // Takes over the control's state instead of flipping m_isOn, so the control must already hold
    // the new state when this is called.
    void switchChange(const ISwitchControl& control) override { setIsOn(control.isOn()); }

private:
    const QUuid m_id;
    bool m_isOn;
    ToggleAction m_action;
    QString m_title;
    // Used until setOnTintColor is called, be it directly or by tintNestedRows for a row nested in
    // a roll-up row.
    QColor m_onTintColor = SystemColors::green();
};

class SETTINGSKIT_EXPORT CheckmarkCellModel : public SettingsCellCheckmarkProtocol {
public:
    CheckmarkCellModel(QString title, bool isOn, CheckmarkSide side, ToggleAction action);
    QUuid id() const override { return m_id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    bool isOn() const override { return m_isOn; }
    // Runs the action after storing, so code that sets the value from within the action calls it
    // again.
    void setIsOn(bool on) override;
    QColor tintColor() const override { return m_tintColor; }
    void setTintColor(const QColor& color) override { m_tintColor = color; }
    CheckmarkSide checkmarkSide() const override { return m_checkmarkSide; }
    void setCheckmarkSide(CheckmarkSide side) override { m_checkmarkSide = side; }
    ToggleAction action() const override { return m_action; }
    void setAction(ToggleAction action) override { m_action = std::move(action); }
    void setCheckmarkIsOn(bool on) override { setIsOn(on); }

private:
    const QUuid m_id;
    bool m_isOn;
    QString m_title;
    CheckmarkSide m_checkmarkSide;
    // Checkmarks start out blue where switches start out green; tintNestedRows gives both the same
    // colour.
    QColor m_tintColor = SystemColors::blue();
    ToggleAction m_action;
};

class SETTINGSKIT_EXPORT DisclosureCellModel : public SettingsCellDisclosureProtocol {
public:
    DisclosureCellModel(QString title, std::shared_ptr<QObject> viewController, bool isModal);
    QUuid id() const override { return m_id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    std::shared_ptr<QObject> viewController() const override { return m_viewController; }
    // Replacing the screen releases this row's share of the old one, which is destroyed if nobody
    // else holds it.
    void setViewController(std::shared_ptr<QObject> viewController) override { m_viewController = std::move(viewController); }
    bool isModal() const override { return m_isModal; }

private:
    const QUuid m_id;
    QString m_title;
    std::shared_ptr<QObject> m_viewController;
    // Fixed at construction; to present the screen the other way, a new row is needed.
    const bool m_isModal;
};

// The parent row of a picker: shows the target screen's current choice as its detail and is told
// of a new choice through updateDetailTitle. Made by create(), which hooks the target to the row.
class SETTINGSKIT_EXPORT DisclosureDetailCellModel
    : public SettingsCellDisclosureDetailProtocol,
      public std::enable_shared_from_this<DisclosureDetailCellModel> {
public:
    // The target should implement DisclosureDetailCellUpdatable; one that does not is still
    // opened but gives no detail and reports no choice.
    static std::shared_ptr<DisclosureDetailCellModel> create(QString title, std::shared_ptr<QObject> viewController,
                                                             bool isModal);
    // Public so that make_shared in create() can reach it. Called directly, it reads the starting
    // detail but does not make the row the target's delegate.
    DisclosureDetailCellModel(QString title, std::shared_ptr<QObject> viewController, bool isModal);

    QUuid id() const override { return m_id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    std::optional<QString> detail() const override { return m_detail; }
    // Only stores the text; updateDetailTitle stores it and also has the screen update.
    void setDetail(std::optional<QString> detail) override { m_detail = std::move(detail); }
    bool isModal() const override { return m_isModal; }
    std::shared_ptr<QObject> viewController() const override { return m_viewController; }
    // Swaps the target only. The starting detail is read by the constructor and the target's
    // delegate is set by create(), so neither is repeated here.
    void setViewController(std::shared_ptr<QObject> viewController) override { m_viewController = std::move(viewController); }
    // Can be null, so updateDetailTitle checks it before use.
    DisclosureDetailCellDelegate* delegate() const override { return m_delegate.get(); }
    void setDelegate(QObject* delegate) override { m_delegate = WeakInterface<DisclosureDetailCellDelegate>(delegate); }
    void updateDetailTitle(const std::optional<QString>& title) override;

private:
    const QUuid m_id;
    QString m_title;
    std::optional<QString> m_detail;
    const bool m_isModal;
    // The row owns a share of the screen, while create() hands the screen just a weak_ptr to the
    // row, so the hook-up by itself makes no ownership cycle.
    std::shared_ptr<QObject> m_viewController;
    WeakInterface<DisclosureDetailCellDelegate> m_delegate;
};

class SETTINGSKIT_EXPORT RollUpCellModel : public SettingsCellRollUpProtocol {
public:
    // Passing true for isOn sets the flag only: the action is not run and no nested rows are added
    // to a section.
    RollUpCellModel(QString title, bool isOn, CellModelList cellModels, RollUpCellStyle style, ToggleAction action);

    // Gives null when no section was set or when it is already gone.
    std::shared_ptr<RollUpCellModelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<RollUpCellModelDelegate> delegate) { m_delegate = std::move(delegate); }
    QObject* tableView() const override { return m_tableView.object(); }
    void setTableView(QObject* table) override { m_tableView = WeakInterface<SettingsTable>(table); }
    std::optional<IndexPath> indexPath() const override { return m_indexPath; }
    // An empty path marks a row that has not been drawn: setSwitchIsOn then still updates the
    // section but leaves the table alone.
    void setIndexPath(std::optional<IndexPath> path) override { m_indexPath = path; }
    QUuid id() const override { return m_id; }
    // setSwitchIsOn looks this row up in its section by id, so the id must match the one under
    // which the section knows it.
    void setId(const QUuid& id) { m_id = id; }
    bool isOn() const override { return m_isOn; }
    // Changes the flag and runs the action but moves no rows; use setSwitchIsOn to open or close
    // the row.
    void setIsOn(bool on) override;
    CellModelList rolledCellModels() const override { return m_rolledCellModels; }
    // Replaces the list without touching the section or table. Closing removes the rows of the
    // list held at that moment, so change it while the row is closed.
    void setRolledCellModels(CellModelList models) override { m_rolledCellModels = std::move(models); }
    QColor onTintColor() const override { return m_onTintColor; }
    // Tints this row's own switch only; setSwitchesOnTintColor reaches the nested rows as well.
    void setOnTintColor(const QColor& color) override { m_onTintColor = color; }
    ToggleAction action() const override { return m_action; }
    void setAction(ToggleAction action) override { m_action = std::move(action); }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    RollUpCellStyle style() const override { return m_style; }
    void setStyle(RollUpCellStyle style) override { m_style = style; }

    // Opens or closes the row: the section shows or drops the nested rows, and a table that has
    // drawn the row inserts or deletes them.
    void setSwitchIsOn(bool on) override;
    // Goes through setSwitchIsOn and not setIsOn, so flipping the control also moves the nested
    // rows.
    void switchChange(const ISwitchControl& control) override { setSwitchIsOn(control.isOn()); }
    // Tints the row's switch and its nested rows' switches, checkmarks and sliders.
    virtual void setSwitchesOnTintColor(const QColor& color);

private:
    // Weak, so a row does not keep its section alive; setSwitchIsOn locks it for the length of the
    // call.
    std::weak_ptr<RollUpCellModelDelegate> m_delegate;
    WeakInterface<SettingsTable> m_tableView;
    std::optional<IndexPath> m_indexPath;
    QUuid m_id;
    bool m_isOn;
    // Kept while the row is closed, and the section is given the same shared models, so nested
    // rows keep their state from one opening to the next.
    CellModelList m_rolledCellModels;
    QColor m_onTintColor = SystemColors::green();
    ToggleAction m_action;
    QString m_title;
    RollUpCellStyle m_style;
};

// The slider row of the in-app output volume; its title is not shown.
class SETTINGSKIT_EXPORT VolumeCellModel : public SettingsCellVolumeProtocol {
public:
    VolumeCellModel();
    QUuid id() const override { return m_id; }
    void setId(const QUuid& id) { m_id = id; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    std::optional<QColor> minimumTrackTintColor() const override { return m_minimumTrackTintColor; }
    // Accepts nullopt for no tint of its own; tintNestedRows passes a colour here.
    void setMinimumTrackTintColor(std::optional<QColor> color) override { m_minimumTrackTintColor = std::move(color); }

private:
    QUuid m_id;
    QString m_title;
    // Matches the blue that VolumeSlider itself starts with.
    std::optional<QColor> m_minimumTrackTintColor = SystemColors::blue();
};

// The tint a roll-up row's nested rows take: checkmarks, switches and sliders alike.
SETTINGSKIT_EXPORT void tintNestedRows(const CellModelList& cells, const QColor& color);

} // namespace settingskit
