/*
 * Declares the section models that hold a settings table's rows: an ordinary section, a section
 * with one chosen row, and a container for the nested rows of a roll-up. The first two share a
 * virtual base for titles and cells, so each has a single set of these however many protocols it
 * implements. Rows are added through chained calls and read back with cells(), which copies the
 * list but shares the models. A RollUpSectionModel is filled first and then passed to
 * SectionModel::addRollUpCell, which takes its rows.
 */
#pragma once
#include "CellModels/cell_models.h"
#include "SectionModels/SectionProtocols/settings_section_protocols.h"

namespace settingskit {

// An ordinary section, built with chained add operations. Make it with std::make_shared: its
// roll-up rows hold it weakly as their delegate.
class SETTINGSKIT_EXPORT SectionModel : public SwitchableSettingsSectionProtocol,
                                        public CheckmarkableSettingsSectionProtocol,
                                        public VolumeSettingsSectionProtocol,
                                        public RollUpCellModelDelegate,
                                        public std::enable_shared_from_this<SectionModel> {
public:
    std::optional<QString> headerTitle() const override { return m_headerTitle; }
    std::optional<QString> footerTitle() const override { return m_footerTitle; }
    // Changing the returned list does not affect the section until it is passed to setCells;
    // changing a model in it does, at once.
    CellModelList cells() const override { return m_cells; }
    // Replaces all rows. Unlike addRollUpCell it sets no delegate, so a roll-up row passed in
    // keeps the one it has.
    void setCells(CellModelList cells) override { m_cells = std::move(cells); }

    virtual SectionModel& header(std::optional<QString> title);
    virtual SectionModel& footer(std::optional<QString> title);
    virtual SectionModel& addDetailCell(const QString& title, std::optional<QString> detail);
    virtual SectionModel& addPlainCell(const QString& title, PlainCellAction action);
    virtual SectionModel& addSwitchCell(const QString& title, bool isOn, ToggleAction action);
    // The nested rows are read during the call, so sectionModel may be a local that ends soon
    // after.
    virtual SectionModel& addRollUpCell(const QString& title, bool isOn, const RollUpSettingsSectionProtocol& sectionModel,
                                        RollUpCellStyle style, ToggleAction action);
    virtual SectionModel& addLeftCheckmarkCell(const QString& title, bool isOn, ToggleAction action);
    virtual SectionModel& addRightCheckmarkCell(const QString& title, bool isOn, ToggleAction action);
    virtual SectionModel& addVolumeCell();
    virtual SectionModel& addDisclosureCell(const QString& title, std::shared_ptr<QObject> viewController, bool isModal);
    virtual SectionModel& addDisclosureDetailCell(const QString& title, std::shared_ptr<QObject> viewController,
                                                  bool isModal);
    // A null model adds nothing.
    virtual SectionModel& addCustomCell(std::shared_ptr<CustomCellProtocol> cellModel);

    // Switch rows and roll-up rows (with their nested rows); checkmark and volume rows that stand
    // directly in the section keep their colours.
    void setSwitchesOnTintColor(const QColor& color) override;
    // Reaches the checkmark rows now in the section's list, which include the nested rows of a
    // roll-up only while it is open.
    void setCheckmarkTintColor(const QColor& color) override;
    void setMinimumTrackTintColor(const QColor& color) override;

    void removeModel(const QUuid& id) override;
    // Does nothing when no row has the id afterModelId.
    void appendRolledModels(const CellModelList& models, const QUuid& afterModelId) override;
    // The current position among the visible rows, or none for an unknown id.
    std::optional<int> modelIndex(const QUuid& id) const override;

private:
    std::optional<QString> m_headerTitle;
    std::optional<QString> m_footerTitle;
    // Rows in display order; the nested rows of an open roll-up stand here right behind it.
    CellModelList m_cells;
};

// A list of checkmark rows of which one is chosen.
class SETTINGSKIT_EXPORT SelectableSectionModel : public SingleSelectableSectionProtocol,
                                                  public CheckmarkableSettingsSectionProtocol {
public:
    using SelectionAction = std::function<void(int row)>;

    std::optional<QString> headerTitle() const override { return m_headerTitle; }
    std::optional<QString> footerTitle() const override { return m_footerTitle; }
    CellModelList cells() const override { return m_cells; }
    void setCells(CellModelList cells) override { m_cells = std::move(cells); }
    CheckmarkSide checkmarkSide() const override { return m_checkmarkSide; }
    // Sets only the side for rows added later; setCellsCheckmarkStyle also moves the marks of
    // present rows.
    void setCheckmarkSide(CheckmarkSide side) override { m_checkmarkSide = side; }
    // Empty until setAction is called; test it before calling it.
    virtual SelectionAction action() const { return m_action; }

    virtual SelectableSectionModel& header(std::optional<QString> title);
    // A title of nullopt clears the footer, which differs from an empty string.
    virtual SelectableSectionModel& footer(std::optional<QString> title);
    // One checkmark row per title; only the one at `selected` is on.
    virtual SelectableSectionModel& addItems(const QStringList& titles, int selected);
    virtual SelectableSectionModel& setCellsCheckmarkStyle(CheckmarkSide side);
    // Replaces the former action; there is one per section, and an empty one turns reporting off.
    virtual SelectableSectionModel& setAction(SelectionAction action);
    // Every checkmark off, the chosen one on, then the section's action with the row.
    void didSelectRow(const IndexPath& path) override;

    void setCheckmarkTintColor(const QColor& color) override;

private:
    std::optional<QString> m_headerTitle;
    std::optional<QString> m_footerTitle;
    CellModelList m_cells;
    // Read by addItems when it creates rows, so it has to be set first or changed through
    // setCellsCheckmarkStyle.
    CheckmarkSide m_checkmarkSide = CheckmarkSide::right;
    SelectionAction m_action;
};

// The nested rows of a roll-up row.
class SETTINGSKIT_EXPORT RollUpSectionModel : public RollUpSettingsSectionProtocol {
public:
    CellModelList cells() const override { return m_cells; }
    void setCells(CellModelList cells) override { m_cells = std::move(cells); }
    // Tints the rows held here, which are the same objects as in a roll-up row built from them.
    void setSwitchesOnTintColor(const QColor& color) override;

    virtual RollUpSectionModel& addDetailCell(const QString& title, std::optional<QString> detail);
    virtual RollUpSectionModel& addSwitchCell(const QString& title, bool isOn, ToggleAction action);
    virtual RollUpSectionModel& addLeftCheckmarkCell(const QString& title, bool isOn, ToggleAction action);
    virtual RollUpSectionModel& addRightCheckmarkCell(const QString& title, bool isOn, ToggleAction action);
    virtual RollUpSectionModel& addVolumeCell();
    virtual RollUpSectionModel& addCustomCell(std::shared_ptr<CustomCellProtocol> cellModel);

private:
    // Shared with the roll-up row by model, not by list: rows added here after addRollUpCell do
    // not reach that row.
    CellModelList m_cells;
};

} // namespace settingskit
