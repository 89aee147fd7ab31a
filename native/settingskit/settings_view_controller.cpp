/*
 * Turns a settings configuration into a table screen: it answers the table's questions about
 * sections and rows from the configuration, builds a cell to suit the kind of each row's model,
 * and carries out the reloads, deselections and navigation steps that the selection logic asks
 * for. Data runs from configure() through the table's callbacks to cellForRow(). A tap comes back
 * through didSelectRow(), or for a switch through a signal tied to the row's model. The
 * configuration should be in place before the first call of tableView(), since that call fixes the
 * table's style.
 */
#include "settings_view_controller.h"

#include "AdditionalCells/detail_settings_cell_view.h"
#include "AdditionalCells/disclosure_detail_settings_cell_view.h"
#include "AdditionalCells/volume_settings_cell_view.h"
#include "graphics/ui_color.h"
#include "settings_kit_bundle.h"
#include "settings_navigation_controller.h"

#include <QVBoxLayout>

namespace settingskit {

namespace {
// Gives a null image when the bundle has no such picture or the tinting fails; cellForRow() then
// still builds the row, just without a visible mark.
QImage checkmarkImage(const QColor& tint) {
    const auto image = SettingsKitBundle::image(QStringLiteral("Checkmark"));
    if (!image)
        return {};
    // Tinted clear when off, so the row keeps its layout in both states.
    return corekit::UIImage::imageTinted(*image, tint).value_or(QImage());
}
} // namespace

SettingsViewController::SettingsViewController(QWidget* parent) : QWidget(parent) {}

// The table is a child widget, so QWidget's destructor deletes it after this body has run and the
// members here are gone. Detaching the data source first keeps a late question from the table away
// from a half-destroyed screen.
SettingsViewController::~SettingsViewController() {
    if (m_tableView)
        m_tableView->setDataSource(nullptr);
}

// Creates the table on first use and returns the same one afterwards. The style is read once,
// here: a configuration set later brings new rows at the next reload but not its style. The cell
// classes are registered in the same step, so cellForRow() can ask for them as soon as there is a
// table.
SettingsTableView* SettingsViewController::tableView() {
    if (!m_tableView) {
        m_tableView = new SettingsTableView(m_configuration ? m_configuration->tableViewStyle() : TableViewStyle::plain, this);
        m_tableView->setDataSource(this);
        m_tableView->registerCell(plainCellIdentifier,
                                  [](const QString& id) { return new SettingsTableCell(TableCellStyle::defaultStyle, id); });
        m_tableView->registerCell(detailCellIdentifier,
                                  [](const QString& id) { return new DetailSettingsCellView(TableCellStyle::value1, id); });
        m_tableView->registerCell(disclosureDetailCellIdentifier, [](const QString& id) {
            return new DisclosureDetailSettingsCellView(TableCellStyle::defaultStyle, id);
        });
        m_tableView->registerCell(volumeCellIdentifier,
                                  [](const QString& id) { return new VolumeSettingsCellView(TableCellStyle::defaultStyle, id); });
    }
    return m_tableView;
}

void SettingsViewController::loadViewIfNeeded() {
    if (m_viewLoaded)
        return;
    // Raised before the hooks run, so a nested call from an override returns at once instead of
    // building the view twice.
    m_viewLoaded = true;
    setSubviews();
    activateConstraints();
    // Uses the member directly, so one of the two hooks must have called tableView() by now; a
    // subclass that replaces both has to keep to that.
    m_tableView->reloadData();
}

void SettingsViewController::showEvent(QShowEvent* event) {
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void SettingsViewController::setSubviews() {
    tableView()->setParent(this);
}

void SettingsViewController::activateConstraints() {
    // A widget takes one layout, so a screen that already has its own keeps it, and placing the
    // table in it is then up to whoever installed it.
    if (layout())
        return;
    auto* edges = new QVBoxLayout(this);
    edges->setContentsMargins(0, 0, 0, 0);
    edges->setSpacing(0);
    edges->addWidget(tableView());
}

SettingsViewController& SettingsViewController::configure(std::shared_ptr<SettingsViewControllerConfiguration> configuration) {
    m_configuration = std::move(configuration);
    m_leftBarButtonItem = m_configuration ? m_configuration->leftNavigationButton() : nullptr;
    m_rightBarButtonItem = m_configuration ? m_configuration->rightNavigationButton() : nullptr;
    if (m_configuration)
        m_configuration->setViewController(this);
    // Comes last because setTitle() emits navigationItemChanged(): a listener that reads the
    // buttons in response must find the new ones.
    setTitle(m_configuration ? m_configuration->viewControllerTitle() : std::nullopt);
    return *this;
}

// Signals on every call, even when the title is unchanged, so configure() can rely on it to
// announce new buttons as well. No title leaves the window title empty.
SettingsViewController& SettingsViewController::setTitle(std::optional<QString> title) {
    m_title = std::move(title);
    setWindowTitle(m_title.value_or(QString()));
    Q_EMIT navigationItemChanged();
    return *this;
}

SettingsTableCell* SettingsViewController::configureCustomCell(const std::shared_ptr<CustomCellProtocol>&,
                                                               SettingsTableView*, const IndexPath&) {
    return new SettingsTableCell(TableCellStyle::defaultStyle);
}

void SettingsViewController::customCellModelSelected(const std::shared_ptr<CustomCellProtocol>&, const IndexPath&) {}

void SettingsViewController::updateTableView() {
    if (m_viewLoaded)
        m_tableView->reloadData();
}

// Looks for the nearest enclosing navigation stack by climbing the parent widgets, and gives null
// when the screen stands alone.
SettingsNavigationController* SettingsViewController::navigationController() const {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* navigation = qobject_cast<SettingsNavigationController*>(widget))
            return navigation;
        // The window itself has been tested by now. Going further would lead from a dialog, for
        // instance, to the window that owns it, and to a navigation stack that does not contain
        // this screen.
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

int SettingsViewController::numberOfSections() const {
    return m_configuration ? m_configuration->numberOfSections() : 0;
}

int SettingsViewController::numberOfRows(int section) const {
    return m_configuration ? m_configuration->numberOfRows(section) : 0;
}

std::optional<QString> SettingsViewController::headerTitle(int section) const {
    return m_configuration ? m_configuration->headerTitle(section) : std::nullopt;
}

std::optional<QString> SettingsViewController::footerTitle(int section) const {
    return m_configuration ? m_configuration->footerTitle(section) : std::nullopt;
}

// Callers use the result unchecked, so an identifier without a cell falls back to a fresh default
// cell instead of null.
SettingsTableCell* SettingsViewController::plainCell() {
    auto* cell = tableView()->dequeueReusableCell(plainCellIdentifier);
    if (!cell)
        return new SettingsTableCell(TableCellStyle::defaultStyle);
    cell->reset();
    return cell;
}

// Asks the model for its kind first; the casts in each case rely on that kind matching the
// protocols the model implements. Shared handling of switch rows sits in a lambda, because both
// switch rows and roll-up rows in toggle style need it.
SettingsTableCell* SettingsViewController::cellForRow(const IndexPath& path) {
    const CellModelPtr model = m_configuration ? m_configuration->getCellModel(path) : nullptr;
    auto* table = tableView();
    auto switchRow = [&](SettingsCellSwitchProtocol* switcher) {
        auto* cell = plainCell();
        auto* control = new SettingsSwitch;
        control->setOn(switcher->isOn());
        control->setOnTintColor(switcher->onTintColor());
        // The connection holds the model weakly: a switch that outlives its row's model does
        // nothing, and the cell does not keep the model alive. Connecting after setOn() means that
        // filling in the initial state cannot reach switchChange().
        std::weak_ptr<SettingsCellProtocol> weakModel = model;
        connect(control, &SettingsSwitch::toggled, control, [weakModel, control](bool) {
            if (auto held = weakModel.lock())
                dynamic_cast<SettingsCellSwitchProtocol*>(held.get())->switchChange(*control);
        });
        cell->textLabel()->setText(switcher->title());
        cell->setAccessoryView(control);
        // The switch takes the tap, so the row itself shows no selection.
        cell->setSelectionStyle(TableCellSelectionStyle::none);
        return cell;
    };
    switch (rowKindForDisplay(model.get())) {
    case SettingsRowKind::empty:
        return new SettingsTableCell(TableCellStyle::defaultStyle);
    case SettingsRowKind::plain: {
        auto* cell = plainCell();
        cell->textLabel()->setText(model->title());
        return cell;
    }
    case SettingsRowKind::rollUp: {
        auto* rollUp = dynamic_cast<SettingsCellRollUpProtocol*>(model.get());
        // Table and position are handed over each time the cell is built, because a roll-up row
        // inserts and deletes rows in this table relative to its own place.
        rollUp->setTableView(table);
        rollUp->setIndexPath(path);
        if (rollUp->style() == RollUpCellStyle::toggle)
            return switchRow(rollUp);
        auto* cell = plainCell();
        cell->textLabel()->setText(rollUp->title());
        return cell;
    }
    case SettingsRowKind::detail: {
        auto* cell = qobject_cast<DetailSettingsCellView*>(table->dequeueReusableCell(detailCellIdentifier));
        // The cast gives null both for a missing cell and for one of another class, and a blank
        // row then stands in.
        if (!cell)
            return new SettingsTableCell(TableCellStyle::defaultStyle);
        auto* detail = dynamic_cast<SettingsCellDetailProtocol*>(model.get());
        cell->textLabel()->setText(detail->title());
        cell->detailTextLabel()->setText(detail->detail().value_or(QString()));
        cell->setSelectionStyle(TableCellSelectionStyle::none);
        return cell;
    }
    case SettingsRowKind::switchRow:
        return switchRow(dynamic_cast<SettingsCellSwitchProtocol*>(model.get()));
    case SettingsRowKind::disclosure: {
        auto* cell = plainCell();
        cell->textLabel()->setText(model->title());
        cell->setAccessoryType(TableCellAccessoryType::disclosureIndicator);
        return cell;
    }
    case SettingsRowKind::checkmark: {
        auto* checkmark = dynamic_cast<SettingsCellCheckmarkProtocol*>(model.get());
        auto* cell = plainCell();
        cell->textLabel()->setText(checkmark->title());
        const QImage image = checkmarkImage(checkmark->isOn() ? checkmark->tintColor() : corekit::UIColor::clearColor());
        if (checkmark->checkmarkSide() == CheckmarkSide::right) {
            auto* view = new QLabel;
            view->setObjectName(QStringLiteral("checkmark"));
            view->setFixedSize(22, 22);
            QPixmap pixmap = QPixmap::fromImage(image);
            // Scales a large picture down to the 22-point label: 66 pixels across give a ratio of
            // 3 and fill it exactly. The floor of 1 leaves a smaller picture at its own size, and
            // also covers the null image, whose width is 0.
            pixmap.setDevicePixelRatio(qMax(1.0, image.width() / 22.0));
            view->setPixmap(pixmap);
            cell->setAccessoryView(view);
        } else {
            cell->setImage(image);
        }
        return cell;
    }
    case SettingsRowKind::disclosureDetail: {
        auto* cell = qobject_cast<DisclosureDetailSettingsCellView*>(table->dequeueReusableCell(disclosureDetailCellIdentifier));
        if (!cell)
            return new SettingsTableCell(TableCellStyle::defaultStyle);
        auto* disclosure = dynamic_cast<SettingsCellDisclosureDetailProtocol*>(model.get());
        cell->titleLabel()->setFullText(disclosure->title());
        cell->detailLabel()->setFullText(disclosure->detail().value_or(QString()));
        // Set on each build, so the model answers to the screen that displayed it last.
        disclosure->setDelegate(this);
        return cell;
    }
    case SettingsRowKind::custom:
        return configureCustomCell(std::dynamic_pointer_cast<CustomCellProtocol>(model), table, path);
    case SettingsRowKind::volume: {
        auto* cell = qobject_cast<VolumeSettingsCellView*>(table->dequeueReusableCell(volumeCellIdentifier));
        if (!cell)
            return new SettingsTableCell(TableCellStyle::defaultStyle);
        auto* volume = dynamic_cast<SettingsCellVolumeProtocol*>(model.get());
        // The slider is expected as the first child of the volume view. With no children value(0)
        // is null, the cast passes that on, and the row keeps its default colour, as it does when
        // the model names none.
        if (auto* slider = qobject_cast<VolumeSlider*>(cell->volumeView()->children().value(0)))
            if (const auto colour = volume->minimumTrackTintColor())
                slider->setMinimumTrackTintColor(*colour);
        return cell;
    }
    }
    // Each case above returns, so this is reached just for a kind that has no case.
    return new SettingsTableCell(TableCellStyle::defaultStyle);
}

// The decision is made in selectRow(), which calls back through the SettingsScreenActions
// overrides, such as the ones below.
void SettingsViewController::didSelectRow(const IndexPath& path) {
    selectRow(m_configuration.get(), path, *this);
}

// Goes through tableView() and not the member, so a request made before the screen is loaded
// creates the table instead of using a null pointer.
void SettingsViewController::reloadSection(int section) {
    tableView()->reloadSections({section});
}

void SettingsViewController::reloadRow(const IndexPath& path) {
    tableView()->reloadRows({path});
}

void SettingsViewController::deselectRow(const IndexPath& path) {
    tableView()->deselectRow(path);
}

bool SettingsViewController::isNavigationController(const QObject* viewController) const {
    return qobject_cast<const SettingsNavigationController*>(viewController) != nullptr;
}

// Does nothing when the object is not a widget or the screen is in no navigation stack. The cast
// shares ownership with the caller's pointer, so the widget stays alive during the call.
void SettingsViewController::presentFromNavigation(const std::shared_ptr<QObject>& viewController) {
    auto widget = std::dynamic_pointer_cast<QWidget>(viewController);
    if (auto* navigation = navigationController(); navigation && widget)
        navigation->present(widget);
}

void SettingsViewController::pushOnNavigation(const std::shared_ptr<QObject>& viewController) {
    auto widget = std::dynamic_pointer_cast<QWidget>(viewController);
    if (auto* navigation = navigationController(); navigation && widget)
        navigation->pushViewController(widget);
}

} // namespace settingskit

#include "moc_settings_view_controller.cpp"
