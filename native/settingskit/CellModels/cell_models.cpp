/*
 * Implements the row models: a change of state is stored first and then reported to the action,
 * the screen or the section and table. Switch and checkmark rows only run their action, while a
 * disclosure detail row also asks its screen to update. A roll-up row does most: it runs its
 * action, has the section add or drop the nested rows, and only then tells the table which rows
 * moved. The delegates and the table are held weakly and checked before use.
 */
#include "CellModels/cell_models.h"

#include "SectionModels/SectionProtocols/settings_section_protocols.h"
#include "settings_view_controller_configuration.h"

namespace settingskit {

PlainCellModel::PlainCellModel(QString title, PlainCellAction action)
    : m_id(QUuid::createUuid()), m_title(std::move(title)), m_action(std::move(action)) {}

DetailCellModel::DetailCellModel(QString title, std::optional<QString> detail)
    : m_id(QUuid::createUuid()), m_title(std::move(title)), m_detail(std::move(detail)) {}

// The starting value is stored without running the action, so building a list of rows triggers
// nothing.
SwitchCellModel::SwitchCellModel(QString title, bool isOn, ToggleAction action)
    : m_id(QUuid::createUuid()), m_isOn(isOn), m_action(std::move(action)), m_title(std::move(title)) {}

void SwitchCellModel::setIsOn(bool on) {
    // Stored before the call, so an action that reads isOn() sees the new value. The check matters
    // because calling an empty std::function throws.
    m_isOn = on;
    if (m_action)
        m_action(on);
}

CheckmarkCellModel::CheckmarkCellModel(QString title, bool isOn, CheckmarkSide side, ToggleAction action)
    : m_id(QUuid::createUuid()), m_isOn(isOn), m_title(std::move(title)), m_checkmarkSide(side),
      m_action(std::move(action)) {}

void CheckmarkCellModel::setIsOn(bool on) {
    m_isOn = on;
    if (m_action)
        m_action(on);
}

DisclosureCellModel::DisclosureCellModel(QString title, std::shared_ptr<QObject> viewController, bool isModal)
    : m_id(QUuid::createUuid()), m_title(std::move(title)), m_viewController(std::move(viewController)),
      m_isModal(isModal) {}

DisclosureDetailCellModel::DisclosureDetailCellModel(QString title, std::shared_ptr<QObject> viewController,
                                                     bool isModal)
    : m_id(QUuid::createUuid()), m_title(std::move(title)), m_isModal(isModal),
      m_viewController(std::move(viewController)) {
    // The argument was moved from in the initialiser list, so the member is read. The cast crosses
    // from QObject to an unrelated interface and gives null for a null screen or one that does not
    // implement it.
    auto* target = dynamic_cast<DisclosureDetailCellUpdatable*>(m_viewController.get());
    if (!target)
        return;
    if (auto configuration = target->configuration()) {
        // With nothing selected the detail stays nullopt.
        if (auto selected = configuration->getFirstSelectedObject())
            m_detail = selected->title();
    }
}

std::shared_ptr<DisclosureDetailCellModel> DisclosureDetailCellModel::create(QString title,
                                                                             std::shared_ptr<QObject> viewController,
                                                                             bool isModal) {
    // Hooking up needs a shared_ptr that already owns the row, which does not exist inside a
    // constructor; hence this factory.
    auto model = std::make_shared<DisclosureDetailCellModel>(std::move(title), std::move(viewController), isModal);
    // The target screen reports a choice to this row.
    if (auto* target = dynamic_cast<DisclosureDetailCellUpdatable*>(model->m_viewController.get()))
        target->setDelegate(model);
    return model;
}

void DisclosureDetailCellModel::updateDetailTitle(const std::optional<QString>& title) {
    // Stored before the screen is told, so a redraw started by updateTableView reads the new text.
    m_detail = title;
    if (auto* delegate = m_delegate.get())
        delegate->updateTableView();
}

RollUpCellModel::RollUpCellModel(QString title, bool isOn, CellModelList cellModels, RollUpCellStyle style,
                                 ToggleAction action)
    : m_id(QUuid::createUuid()), m_isOn(isOn), m_rolledCellModels(std::move(cellModels)),
      m_action(std::move(action)), m_title(std::move(title)), m_style(style) {}

void RollUpCellModel::setIsOn(bool on) {
    m_isOn = on;
    if (m_action)
        m_action(on);
}

void RollUpCellModel::setSwitchIsOn(bool on) {
    // The action runs before any row moves.
    setIsOn(on);
    // The lock keeps the section alive until the end of this call.
    auto section = m_delegate.lock();
    if (section) {
        if (on) {
            section->appendRolledModels(m_rolledCellModels, m_id);
        } else {
            for (const auto& model : m_rolledCellModels)
                section->removeModel(model->id());
        }
    }
    // Only a row that has been drawn moves rows in its table.
    if (!m_indexPath || !section)
        return;
    // Asked of the section after its list has changed, because the row in m_indexPath dates from
    // the last time it was set; only its section number is used.
    const auto index = section->modelIndex(m_id);
    if (!index)
        return;
    auto* table = m_tableView.get();
    if (!table)
        return;
    QList<IndexPath> paths;
    // The nested rows are expected directly below this one: at index 2 with three nested rows, the
    // paths are rows 3, 4 and 5.
    for (int i = 1; i <= static_cast<int>(m_rolledCellModels.size()); ++i)
        paths.append(IndexPath{m_indexPath->section, *index + i});
    table->beginUpdates();
    if (m_isOn)
        table->insertRows(paths);
    else
        table->deleteRows(paths);
    table->endUpdates();
}

void RollUpCellModel::setSwitchesOnTintColor(const QColor& color) {
    m_onTintColor = color;
    tintNestedRows(m_rolledCellModels, color);
}

VolumeCellModel::VolumeCellModel() : m_id(QUuid::createUuid()) {}

// The shared base is virtual, so only dynamic_cast can reach the row kinds. Rows of other kinds
// are passed over. A nested roll-up row matches as a switch, so its own switch is tinted but not
// the rows inside it.
void tintNestedRows(const CellModelList& cells, const QColor& color) {
    for (const auto& model : cells) {
        if (auto* checkmark = dynamic_cast<SettingsCellCheckmarkProtocol*>(model.get()))
            checkmark->setTintColor(color);
        else if (auto* switcher = dynamic_cast<SettingsCellSwitchProtocol*>(model.get()))
            switcher->setOnTintColor(color);
        else if (auto* volume = dynamic_cast<SettingsCellVolumeProtocol*>(model.get()))
            volume->setMinimumTrackTintColor(color);
    }
}

} // namespace settingskit
