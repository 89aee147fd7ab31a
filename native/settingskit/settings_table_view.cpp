/*
 * Shows sections of cell widgets on top of a QTreeView. The item model holds titles and row
 * counts, the data source supplies the cells, which are set as index widgets, and the delegate
 * paints backgrounds, separators and the header and footer texts. reloadData rebuilds everything,
 * while insertRows and deleteRows change the model step by step and endUpdates compares the result
 * with the data source. A tap travels from the cell's signal through onCellTapped, which finds the
 * cell's current path, to didSelectRow. The data source must already hold the new rows when
 * insertRows is called, since their cells are requested at once.
 */
#include "settings_table_view.h"

#include "settings_appearance.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <algorithm>

namespace settingskit {

namespace {
// Carries the ItemKind to the delegate as an int, next to the display text.
constexpr int kRowKindRole = Qt::UserRole + 1;
enum class ItemKind { header, row, footer };
constexpr qreal kInsetRadius = 10;
constexpr int kSideInset = 16;

QFont smallFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}
} // namespace

// The table's sections as the view knows them: top-level items are section headers, their
// children the rows and, when there is one, the footer.
class SettingsTableItemModel : public QAbstractItemModel {
public:
    // reloadData fills this by position, so the order of the fields matters. rows leaves out the
    // footer, which is counted separately through the optional.
    struct Section {
        std::optional<QString> header;
        std::optional<QString> footer;
        int rows = 0;
    };
    std::vector<Section> sections;

    // The internal id tells the levels apart: 0 for a section header, section + 1 for a child. Row
    // 2 of section 1 thus carries id 2, and parent() turns that back into top-level row 1. The + 1
    // is needed because section 0's children would otherwise look like headers.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return row < static_cast<int>(sections.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
        // Children have no children of their own, so the tree stays two levels deep.
        if (parent.internalId() != 0)
            return {};
        return row < rowCount(parent) ? createIndex(row, 0, quintptr(parent.row() + 1)) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        if (!parent.isValid())
            return static_cast<int>(sections.size());
        if (parent.internalId() != 0)
            return 0;
        const auto& section = sections.at(static_cast<std::size_t>(parent.row()));
        // A footer takes one extra place after the rows: 3 rows and a footer give 4 children, with
        // the footer at row 3.
        return section.rows + (section.footer ? 1 : 0);
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    // A child is a row while its position is below the section's row count; the one position
    // beyond that is the footer. The index must be valid, as an invalid one would pass for a
    // header.
    ItemKind kind(const QModelIndex& index) const {
        if (!index.parent().isValid())
            return ItemKind::header;
        return index.row() < sections.at(static_cast<std::size_t>(index.parent().row())).rows ? ItemKind::row
                                                                                                : ItemKind::footer;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const ItemKind itemKind = kind(index);
        if (role == kRowKindRole)
            return static_cast<int>(itemKind);
        if (role != Qt::DisplayRole)
            return {};
        const int section = itemKind == ItemKind::header ? index.row() : index.parent().row();
        const auto& state = sections.at(static_cast<std::size_t>(section));
        if (itemKind == ItemKind::header)
            return state.header ? QVariant(*state.header) : QVariant();
        if (itemKind == ItemKind::footer)
            return state.footer ? QVariant(*state.footer) : QVariant();
        // Rows give no text, because their cell widget shows the content.
        return {};
    }
    // The swap has to happen between begin and end, so that the view drops its old indexes, index
    // widgets and expanded state together with the old sections.
    void reset(std::vector<Section> next) {
        beginResetModel();
        sections = std::move(next);
        endResetModel();
    }
    // The new position may equal the row count, which puts the row in front of the footer. The
    // count changes between begin and end, as the view needs the old state before and the new one
    // after; removeRow keeps the same order.
    void insertRow(int section, int row) {
        beginInsertRows(index(section, 0), row, row);
        ++sections[static_cast<std::size_t>(section)].rows;
        endInsertRows();
    }
    void removeRow(int section, int row) {
        beginRemoveRows(index(section, 0), row, row);
        --sections[static_cast<std::size_t>(section)].rows;
        endRemoveRows();
    }
    void refresh(const QModelIndex& index) { Q_EMIT dataChanged(index, index); }
};

// Paints the row backgrounds and separators under the cell widgets, and the header and footer
// texts; rounded groups in the inset style.
class SettingsTableDelegate : public QStyledItemDelegate {
public:
    SettingsTableDelegate(SettingsTableView* table) : QStyledItemDelegate(table), m_table(table) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = m_table->viewport()->width();
        switch (static_cast<ItemKind>(index.data(kRowKindRole).toInt())) {
        case ItemKind::header: {
            const bool grouped = m_table->style() != TableViewStyle::plain;
            // A section without a header still takes some height as a gap: 24 above the first
            // group, 20 between later ones and 1 in the plain style.
            if (index.data().isNull())
                return {width, grouped ? (index.row() == 0 ? 24 : 20) : 1};
            return {width, grouped ? 46 : 30};
        }
        case ItemKind::footer: {
            const QFontMetrics metrics(smallFont(option.font));
            // Measures the wrapped text at the width paint() gives it: a 400 wide inset table
            // leaves 400 - 32 - 32 = 336, the other styles 368. The height of 10000 is just ample
            // room. If the two widths differed, lines could be cut off.
            const QRect text = metrics.boundingRect(QRect(0, 0, inset(QRect(0, 0, width, 1)).width() - 2 * kSideInset, 10000), Qt::TextWordWrap,
                                                    index.data().toString());
            // Of the 14 extra, paint() leaves 6 above the text, so 8 remain below.
            return {width, text.height() + 14};
        }
        case ItemKind::row: {
            const QWidget* cell = m_table->indexWidget(index);
            // The cell's own hint can make the row taller but never lower than the minimum; a row
            // with no widget yet gets the minimum.
            return {width, qMax(SettingsTableCell::kMinimumHeight, cell ? cell->sizeHint().height() : 0)};
        }
        }
        return {width, SettingsTableCell::kMinimumHeight};
    }

    // The inset style keeps its groups 16 points from the table's sides.
    QRect inset(const QRect& rect) const {
        return m_table->style() == TableViewStyle::insetGrouped ? rect.adjusted(kSideInset, 0, -kSideInset, 0) : rect;
    }

    // The view places index widgets through this call, so the cells take the same inset as the
    // background painted under them.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(inset(option.rect));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette& palette = m_table->palette();
        const QRect rect = inset(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        switch (static_cast<ItemKind>(index.data(kRowKindRole).toInt())) {
        case ItemKind::header: {
            const QString text = index.data().toString();
            if (m_table->style() == TableViewStyle::plain && !text.isEmpty())
                painter->fillRect(rect, SettingsAppearance::isDark(palette) ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF2, 0xF2, 0xF7));
            if (!text.isEmpty()) {
                painter->setFont(smallFont(option.font));
                painter->setPen(SettingsAppearance::secondaryLabel(palette));
                const QRect textRect = rect.adjusted(kSideInset, 0, -kSideInset, -7);
                painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, text.toUpper());
            }
            break;
        }
        case ItemKind::footer:
            painter->setFont(smallFont(option.font));
            painter->setPen(SettingsAppearance::secondaryLabel(palette));
            painter->drawText(rect.adjusted(kSideInset, 6, -kSideInset, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              index.data().toString());
            break;
        case ItemKind::row: {
            // The cast requires that the table uses its own model directly; a proxy model in
            // between would break it.
            const auto& section = static_cast<const SettingsTableItemModel*>(index.model())
                                      ->sections.at(static_cast<std::size_t>(index.parent().row()));
            const bool first = index.row() == 0;
            // Compared with the section's row count, not with the number of children, so the last
            // row is found even when a footer follows it.
            const bool last = index.row() == section.rows - 1;
            const QColor background = m_table->style() == TableViewStyle::plain ? SettingsAppearance::plainBackground(palette)
                                                                                 : SettingsAppearance::groupedCell(palette);
            // Only the outer rows of an inset group need a path. A single row is both first and
            // last and gets all four corners rounded; middle rows take the plain fill below.
            if (m_table->style() == TableViewStyle::insetGrouped && (first || last)) {
                QPainterPath path;
                const QRectF r(rect);
                // A radius of 0 makes the matching lines run right into the corner, so one path
                // serves first, last and single rows. It runs clockwise from the left side, hence
                // the negative sweep angles.
                const qreal top = first ? kInsetRadius : 0, bottom = last ? kInsetRadius : 0;
                path.moveTo(r.left(), r.top() + top);
                if (first) path.arcTo(QRectF(r.left(), r.top(), 2 * top, 2 * top), 180, -90);
                path.lineTo(r.right() - top, r.top());
                if (first) path.arcTo(QRectF(r.right() - 2 * top, r.top(), 2 * top, 2 * top), 90, -90);
                path.lineTo(r.right(), r.bottom() - bottom);
                if (last) path.arcTo(QRectF(r.right() - 2 * bottom, r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
                path.lineTo(r.left() + bottom, r.bottom());
                if (last) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
                path.closeSubpath();
                painter->fillPath(path, background);
            } else {
                painter->fillRect(rect, background);
            }
            // In the grouped styles the last row has no line, as the group ends there; the plain
            // style draws one under each row.
            if (!last || m_table->style() == TableViewStyle::plain) {
                // Antialiasing is switched off so that the line, drawn with a cosmetic pen of
                // width 0, stays one sharp pixel.
                painter->setRenderHint(QPainter::Antialiasing, false);
                painter->setPen(QPen(SettingsAppearance::separator(palette), 0));
                painter->drawLine(rect.left() + kSideInset, rect.bottom(), rect.right(), rect.bottom());
            }
            break;
        }
        }
        painter->restore();
    }

private:
    SettingsTableView* m_table;
};

SettingsTableView::SettingsTableView(TableViewStyle style, QWidget* parent)
    : QTreeView(parent), m_style(style), m_model(new SettingsTableItemModel) {
    // The model was created without a parent; this ties its lifetime to the view, since setModel
    // does not take ownership.
    m_model->setParent(this);
    setModel(m_model);
    setItemDelegate(new SettingsTableDelegate(this));
    header()->hide();
    setRootIsDecorated(false);
    // Keeps the user from collapsing a section; the code opens the sections itself with expandAll.
    setItemsExpandable(false);
    setIndentation(0);
    // Headers, footers and rows differ in height, so the view has to ask the delegate for each
    // item.
    setUniformRowHeights(false);
    // The view's own selection is off because highlighting and taps are handled by the cells.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyPalette();
}

SettingsTableView::~SettingsTableView() = default;

void SettingsTableView::registerCell(const QString& identifier, CellFactory factory) {
    m_factories[identifier] = std::move(factory);
}

// Runs the registered factory on each call and keeps no pool of used cells; an unknown identifier
// gives nullptr.
SettingsTableCell* SettingsTableView::dequeueReusableCell(const QString& identifier) const {
    const auto found = m_factories.find(identifier);
    return found == m_factories.end() ? nullptr : found->second(identifier);
}

int SettingsTableView::sectionCount() const {
    return static_cast<int>(m_model->sections.size());
}

int SettingsTableView::rowCount(int section) const {
    if (section < 0 || section >= sectionCount())
        return 0;
    return m_model->sections[static_cast<std::size_t>(section)].rows;
}

QModelIndex SettingsTableView::headerIndex(int section) const {
    return m_model->index(section, 0);
}

// Accepts real rows only: in a section with 3 rows and a footer, row 3 exists in the model but
// gives an invalid index here. Callers use that to skip stale paths.
QModelIndex SettingsTableView::modelIndex(const IndexPath& path) const {
    if (path.row < 0 || path.row >= rowCount(path.section))
        return {};
    return m_model->index(path.row, 0, headerIndex(path.section));
}

QModelIndex SettingsTableView::footerIndex(int section) const {
    if (section < 0 || section >= sectionCount() || !m_model->sections[static_cast<std::size_t>(section)].footer)
        return {};
    // The footer sits directly behind the last row, so its position is the row count.
    return m_model->index(rowCount(section), 0, headerIndex(section));
}

// Without a data source the table becomes empty. Otherwise the sections are all read first, then
// the model is reset, and only then are cells placed, because an index widget needs a valid index
// in the new model.
void SettingsTableView::reloadData() {
    std::vector<SettingsTableItemModel::Section> sections;
    if (m_dataSource) {
        for (int s = 0; s < m_dataSource->numberOfSections(); ++s)
            sections.push_back({m_dataSource->headerTitle(s), m_dataSource->footerTitle(s), m_dataSource->numberOfRows(s)});
    }
    m_model->reset(std::move(sections));
    for (int s = 0; s < sectionCount(); ++s)
        for (int r = 0; r < rowCount(s); ++r)
            placeCell(IndexPath{s, r});
    // The reset has collapsed the tree, and rows under a collapsed section would stay hidden.
    expandAll();
    scheduleDelayedItemsLayout();
}

void SettingsTableView::reloadSections(const QList<int>& sections) {
    for (int s : sections) {
        if (s < 0 || s >= sectionCount())
            continue;
        const auto& state = m_model->sections[static_cast<std::size_t>(s)];
        // A changed row count, or a footer that appeared or went away, alters the number of
        // children, which a plain refresh cannot tell the view. The full reload covers all
        // sections, so the loop ends there; it also replaces the vector that state refers to.
        if (!m_dataSource || m_dataSource->numberOfRows(s) != state.rows ||
            m_dataSource->footerTitle(s).has_value() != state.footer.has_value()) {
            reloadData();
            return;
        }
        m_model->sections[static_cast<std::size_t>(s)].header = m_dataSource->headerTitle(s);
        m_model->sections[static_cast<std::size_t>(s)].footer = m_dataSource->footerTitle(s);
        m_model->refresh(headerIndex(s));
        for (int r = 0; r < state.rows; ++r)
            placeCell(IndexPath{s, r});
    }
    scheduleDelayedItemsLayout();
}

void SettingsTableView::reloadRows(const QList<IndexPath>& paths) {
    // Paths that no longer name a row are skipped; the others get a new cell from the data source.
    for (const auto& path : paths)
        if (modelIndex(path).isValid())
            placeCell(path);
    scheduleDelayedItemsLayout();
}

void SettingsTableView::deselectRow(const IndexPath& path) {
    if (auto* cell = cellForRow(path))
        cell->setHighlighted(false);
}

SettingsTableCell* SettingsTableView::cellForRow(const IndexPath& path) const {
    const QModelIndex index = modelIndex(path);
    return index.isValid() ? qobject_cast<SettingsTableCell*>(indexWidget(index)) : nullptr;
}

// Searched anew for each tap instead of being stored with the cell, because inserts and deletes
// move rows: after an insert at row 0, the cell from row 1 is found at row 2.
std::optional<IndexPath> SettingsTableView::indexPathForCell(const SettingsTableCell* cell) const {
    for (int s = 0; s < sectionCount(); ++s)
        for (int r = 0; r < rowCount(s); ++r)
            if (indexWidget(modelIndex(IndexPath{s, r})) == cell)
                return IndexPath{s, r};
    return std::nullopt;
}

void SettingsTableView::placeCell(const IndexPath& path) {
    SettingsTableCell* cell = m_dataSource ? m_dataSource->cellForRow(path) : nullptr;
    // A blank cell stands in when the data source gives none, so that each row has a widget.
    if (!cell)
        cell = new SettingsTableCell(TableCellStyle::defaultStyle);
    // The connection captures the cell, not the path, which may have changed by the time of the
    // tap. It ends when the cell or the table is destroyed.
    connect(cell, &SettingsTableCell::tapped, this, [this, cell] { onCellTapped(cell); });
    // The view takes ownership of the cell and deletes the one it replaces, so the data source has
    // to hand out a new cell rather than one already placed.
    setIndexWidget(modelIndex(path), cell);
}

void SettingsTableView::onCellTapped(SettingsTableCell* cell) {
    const auto path = indexPathForCell(cell);
    // A cell that is no longer in the table has no path, and its tap is dropped.
    if (path && m_dataSource)
        m_dataSource->didSelectRow(*path);
}

// Batches can be nested; the comparison with the data source waits for the outermost endUpdates,
// since the counts may disagree halfway through a batch.
void SettingsTableView::beginUpdates() {
    ++m_updateDepth;
}

void SettingsTableView::insertRows(const QList<IndexPath>& paths) {
    QList<IndexPath> sorted = paths;
    // Ascending order makes each path valid in turn: with 2 rows, inserting 2 and then 3 works,
    // whereas 3 first would lie beyond the end and be skipped.
    std::sort(sorted.begin(), sorted.end(),
              [](const IndexPath& a, const IndexPath& b) { return std::tie(a.section, a.row) < std::tie(b.section, b.row); });
    for (const auto& path : sorted) {
        if (path.section < 0 || path.section >= sectionCount() || path.row < 0 || path.row > rowCount(path.section))
            continue;
        m_model->insertRow(path.section, path.row);
        placeCell(path);
    }
    // Outside a batch the call completes itself; endUpdates then keeps the depth at 0 and goes
    // straight to the check.
    if (m_updateDepth == 0)
        endUpdates();
}

void SettingsTableView::deleteRows(const QList<IndexPath>& paths) {
    QList<IndexPath> sorted = paths;
    // Descending order keeps the waiting paths correct: removing row 1 first would move row 2 to
    // 1, and the path for 2 would then hit the former row 3.
    std::sort(sorted.begin(), sorted.end(),
              [](const IndexPath& a, const IndexPath& b) { return std::tie(a.section, a.row) > std::tie(b.section, b.row); });
    for (const auto& path : sorted)
        if (modelIndex(path).isValid())
            m_model->removeRow(path.section, path.row);
    if (m_updateDepth == 0)
        endUpdates();
}

void SettingsTableView::endUpdates() {
    // Clamped at 0, so an unpaired call cannot make the depth negative and upset the next batch.
    m_updateDepth = qMax(0, m_updateDepth - 1);
    if (m_updateDepth > 0)
        return;
    // The screen's lists and the table's rows disagree: show the lists as they are.
    if (!matchesDataSource()) {
        reloadData();
        return;
    }
    // Makes sure that sections which have just received rows are open as well.
    expandAll();
    scheduleDelayedItemsLayout();
}

// Compares the number of sections and of rows in each, not titles or cells, so changed content
// with equal counts needs an explicit reload.
bool SettingsTableView::matchesDataSource() const {
    if (!m_dataSource)
        return sectionCount() == 0;
    if (m_dataSource->numberOfSections() != sectionCount())
        return false;
    for (int s = 0; s < sectionCount(); ++s)
        if (m_dataSource->numberOfRows(s) != rowCount(s))
            return false;
    return true;
}

void SettingsTableView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
    QTreeView::changeEvent(event);
}

void SettingsTableView::applyPalette() {
    const QColor background = m_style == TableViewStyle::plain ? SettingsAppearance::plainBackground(palette())
                                                               : SettingsAppearance::groupedBackground(palette());
    // The colours go into the viewport's palette, not the table's, so setting them does not send
    // the table another PaletteChange.
    QPalette viewportPalette = viewport()->palette();
    viewportPalette.setColor(QPalette::Base, background);
    viewportPalette.setColor(QPalette::Window, background);
    viewport()->setPalette(viewportPalette);
    viewport()->setAutoFillBackground(true);
}

} // namespace settingskit

#include "moc_settings_table_view.cpp"
