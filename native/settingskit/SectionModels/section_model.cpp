/*
 * Builds the rows of settings sections and keeps them in display order in one list per section.
 * Each chained call makes a cell model, appends it and returns the same section, so the order of
 * calls is the order of rows. An open roll-up row has its nested rows inline right after it, and
 * the id-based methods let those rows be taken out or put back later. The selectable section moves
 * a single checkmark between its rows and then reports the row, while the roll-up section only
 * gathers rows to be handed to a roll-up row.
 */
#include "SectionModels/section_model.h"

#include <algorithm>

namespace settingskit {

SectionModel& SectionModel::header(std::optional<QString> title) {
    m_headerTitle = std::move(title);
    return *this;
}

SectionModel& SectionModel::footer(std::optional<QString> title) {
    m_footerTitle = std::move(title);
    return *this;
}

SectionModel& SectionModel::addDetailCell(const QString& title, std::optional<QString> detail) {
    m_cells.push_back(std::make_shared<DetailCellModel>(title, std::move(detail)));
    return *this;
}

SectionModel& SectionModel::addPlainCell(const QString& title, PlainCellAction action) {
    m_cells.push_back(std::make_shared<PlainCellModel>(title, std::move(action)));
    return *this;
}

SectionModel& SectionModel::addSwitchCell(const QString& title, bool isOn, ToggleAction action) {
    m_cells.push_back(std::make_shared<SwitchCellModel>(title, isOn, std::move(action)));
    return *this;
}

// The roll-up row is given the full nested list whether it is open or not; only an open one also
// puts those models into this section. With one row present and two nested rows, an open roll-up
// leaves four rows in the section and a closed one leaves two.
SectionModel& SectionModel::addRollUpCell(const QString& title, bool isOn,
                                          const RollUpSettingsSectionProtocol& sectionModel, RollUpCellStyle style,
                                          ToggleAction action) {
    auto rollUp = std::make_shared<RollUpCellModel>(title, isOn, sectionModel.cells(), style, std::move(action));
    // The lock gives an empty pointer unless a shared_ptr already owns the section, and the row
    // would then have no delegate to show or hide its nested rows. For the same reason this cannot
    // be called from a constructor.
    rollUp->setDelegate(std::static_pointer_cast<RollUpCellModelDelegate>(weak_from_this().lock()));
    m_cells.push_back(rollUp);
    // An open row shows its nested rows from the start.
    if (isOn) {
        // This copies the list but not the models: the roll-up row and the section share the same
        // objects, so the nested rows keep the ids by which removeModel finds them.
        const auto nested = sectionModel.cells();
        m_cells.insert(m_cells.end(), nested.begin(), nested.end());
    }
    return *this;
}

SectionModel& SectionModel::addLeftCheckmarkCell(const QString& title, bool isOn, ToggleAction action) {
    m_cells.push_back(std::make_shared<CheckmarkCellModel>(title, isOn, CheckmarkSide::left, std::move(action)));
    return *this;
}

SectionModel& SectionModel::addRightCheckmarkCell(const QString& title, bool isOn, ToggleAction action) {
    m_cells.push_back(std::make_shared<CheckmarkCellModel>(title, isOn, CheckmarkSide::right, std::move(action)));
    return *this;
}

SectionModel& SectionModel::addVolumeCell() {
    m_cells.push_back(std::make_shared<VolumeCellModel>());
    return *this;
}

SectionModel& SectionModel::addDisclosureCell(const QString& title, std::shared_ptr<QObject> viewController,
                                              bool isModal) {
    m_cells.push_back(std::make_shared<DisclosureCellModel>(title, std::move(viewController), isModal));
    return *this;
}

SectionModel& SectionModel::addDisclosureDetailCell(const QString& title, std::shared_ptr<QObject> viewController,
                                                    bool isModal) {
    m_cells.push_back(DisclosureDetailCellModel::create(title, std::move(viewController), isModal));
    return *this;
}

SectionModel& SectionModel::addCustomCell(std::shared_ptr<CustomCellProtocol> cellModel) {
    // A null row must not enter the list, because the searches by id dereference each entry
    // without a check.
    if (cellModel)
        m_cells.push_back(std::move(cellModel));
    return *this;
}

void SectionModel::setSwitchesOnTintColor(const QColor& color) {
    for (const auto& model : m_cells) {
        // The nested rows are tinted through the roll-up, since those of a closed one are not in
        // m_cells. Those of an open one are also met directly by this loop and get the same colour
        // again.
        if (auto* rollUp = dynamic_cast<SettingsCellRollUpProtocol*>(model.get())) {
            rollUp->setOnTintColor(color);
            tintNestedRows(rollUp->rolledCellModels(), color);
        } else if (auto* switcher = dynamic_cast<SwitchCellModel*>(model.get())) {
            switcher->setOnTintColor(color);
        }
    }
}

void SectionModel::setCheckmarkTintColor(const QColor& color) {
    for (const auto& model : m_cells)
        if (auto* checkmark = dynamic_cast<CheckmarkCellModel*>(model.get()))
            checkmark->setTintColor(color);
}

void SectionModel::setMinimumTrackTintColor(const QColor& color) {
    for (const auto& model : m_cells)
        if (auto* volume = dynamic_cast<VolumeCellModel*>(model.get()))
            volume->setMinimumTrackTintColor(color);
}

// An id that matches no row leaves the list unchanged. The rows behind a removed one move up, so
// an index taken from modelIndex earlier may no longer hold.
void SectionModel::removeModel(const QUuid& id) {
    std::erase_if(m_cells, [&](const CellModelPtr& model) { return model->id() == id; });
}

// Puts the models directly behind the named row in their given order: rows A, R, B with x, y after
// R become A, R, x, y, B. It does not check whether the models are already present, so a second
// call would list them twice.
void SectionModel::appendRolledModels(const CellModelList& models, const QUuid& afterModelId) {
    const auto at = std::find_if(m_cells.begin(), m_cells.end(),
                                 [&](const CellModelPtr& model) { return model->id() == afterModelId; });
    // Without this exit an unknown id would make at + 1 point past the end of the list.
    if (at == m_cells.end())
        return;
    m_cells.insert(at + 1, models.begin(), models.end());
}

// The index counts the nested rows of open roll-ups too: a row at 1 behind a roll-up at 0 moves to
// 3 once two nested rows are inserted.
std::optional<int> SectionModel::modelIndex(const QUuid& id) const {
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i]->id() == id)
            return static_cast<int>(i);
    return std::nullopt;
}

SelectableSectionModel& SelectableSectionModel::header(std::optional<QString> title) {
    m_headerTitle = std::move(title);
    return *this;
}

SelectableSectionModel& SelectableSectionModel::footer(std::optional<QString> title) {
    m_footerTitle = std::move(title);
    return *this;
}

// The selected index counts within this call, not within the section: titles A, B, C with 1 turn
// on B, and a value such as -1 turns on none. The rows get no action of their own, because
// didSelectRow reports the choice through the section's action.
SelectableSectionModel& SelectableSectionModel::addItems(const QStringList& titles, int selected) {
    for (int i = 0; i < titles.size(); ++i)
        m_cells.push_back(std::make_shared<CheckmarkCellModel>(titles[i], i == selected, m_checkmarkSide, nullptr));
    return *this;
}

// Changes the rows already present as well as the side that later addItems calls use, so it may
// come before or after them.
SelectableSectionModel& SelectableSectionModel::setCellsCheckmarkStyle(CheckmarkSide side) {
    m_checkmarkSide = side;
    for (const auto& model : m_cells)
        if (auto* checkmark = dynamic_cast<SettingsCellCheckmarkProtocol*>(model.get()))
            checkmark->setCheckmarkSide(side);
    return *this;
}

SelectableSectionModel& SelectableSectionModel::setAction(SelectionAction action) {
    m_action = std::move(action);
    return *this;
}

void SelectableSectionModel::didSelectRow(const IndexPath& path) {
    // Clearing every row first means the former choice need not be remembered, and choosing the
    // same row again leaves it on.
    for (const auto& model : m_cells)
        if (auto* checkmark = dynamic_cast<CheckmarkCellModel*>(model.get()))
            checkmark->setIsOn(false);
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < m_cells.size())
        if (auto* chosen = dynamic_cast<CheckmarkCellModel*>(m_cells[static_cast<std::size_t>(path.row)].get()))
            chosen->setIsOn(true);
    // The action comes last so that a handler reading the rows sees the new choice. It receives
    // the row as given, even one outside the list, for which no checkmark is on.
    if (m_action)
        m_action(path.row);
}

void SelectableSectionModel::setCheckmarkTintColor(const QColor& color) {
    for (const auto& model : m_cells)
        if (auto* checkmark = dynamic_cast<CheckmarkCellModel*>(model.get()))
            checkmark->setTintColor(color);
}

void RollUpSectionModel::setSwitchesOnTintColor(const QColor& color) {
    tintNestedRows(m_cells, color);
}

RollUpSectionModel& RollUpSectionModel::addDetailCell(const QString& title, std::optional<QString> detail) {
    m_cells.push_back(std::make_shared<DetailCellModel>(title, std::move(detail)));
    return *this;
}

RollUpSectionModel& RollUpSectionModel::addSwitchCell(const QString& title, bool isOn, ToggleAction action) {
    m_cells.push_back(std::make_shared<SwitchCellModel>(title, isOn, std::move(action)));
    return *this;
}

RollUpSectionModel& RollUpSectionModel::addLeftCheckmarkCell(const QString& title, bool isOn, ToggleAction action) {
    m_cells.push_back(std::make_shared<CheckmarkCellModel>(title, isOn, CheckmarkSide::left, std::move(action)));
    return *this;
}

RollUpSectionModel& RollUpSectionModel::addRightCheckmarkCell(const QString& title, bool isOn, ToggleAction action) {
    m_cells.push_back(std::make_shared<CheckmarkCellModel>(title, isOn, CheckmarkSide::right, std::move(action)));
    return *this;
}

RollUpSectionModel& RollUpSectionModel::addVolumeCell() {
    m_cells.push_back(std::make_shared<VolumeCellModel>());
    return *this;
}

// As in SectionModel, a null row is dropped, so the list handed to a roll-up row gains no empty
// entry here.
RollUpSectionModel& RollUpSectionModel::addCustomCell(std::shared_ptr<CustomCellProtocol> cellModel) {
    if (cellModel)
        m_cells.push_back(std::move(cellModel));
    return *this;
}

} // namespace settingskit
