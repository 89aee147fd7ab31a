/*
 * Serves day cards from NotesModel in three shapes: a list of the loaded days, a list of search
 * hits and one chosen day. Both lists keep their own rows and compare them with a fresh read, so
 * that a view hears of differing rows where possible and not of a full reset. The single day
 * stores just its date and asks the diary at each read. NotesModel::changed drives all three; once
 * a card's animation has played, cardAnimationEnded() has the diary forget the change, then
 * announces the new state.
 */
#include "note_day_preview_list_model.h"

#include "repository/notes_model.h"

#include <async/spawn.h>

namespace diary {

// Order counts and nothing separates the numbers: hash codes 12 and 7 give "127", the same entries
// the other way round "712". No entries give an empty key.
QString cardKeyOf(const QList<Note>& notes)
{
    QString key;
    for (const Note& note : notes)
        key += QString::number(note.hashCode());
    return key;
}

namespace {

// An invalid QVariant stands for no note; QML sees it as undefined.
QVariant noteOrNothing(const std::optional<Note>& note)
{
    return note ? QVariant::fromValue(*note) : QVariant();
}

} // namespace

// --- feed ------------------------------------------------------------------------------------

NoteDayPreviewListModel::NoteDayPreviewListModel(QObject* parent)
    : NoteDayPreviewListModel(NotesModel::instance(), parent)
{
}

NoteDayPreviewListModel::NoteDayPreviewListModel(NotesModel& notes, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(notes)
{
    m_rows = buildRows();
    connect(&m_model, &NotesModel::changed, this, &NoteDayPreviewListModel::refresh);
    connect(&m_model, &NotesModel::emptiedDaysDropped, this, &NoteDayPreviewListModel::refresh);
}

// Adds up entries until the total reaches 3 and returns the number of days used: counts 1, 0, 2, 5
// add up to 1, 1, 3, so the result is 3. Fewer than 3 entries in all give nothing. buildRows()
// applies the same rule while it collects the days.
std::optional<int> NoteDayPreviewListModel::promotionPositionFor(const std::vector<qsizetype>& counts)
{
    qsizetype total = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        total += counts[i];
        if (total >= 3)
            return int(i) + 1;
    }
    return std::nullopt;
}

std::vector<NoteDayPreviewListModel::Row> NoteDayPreviewListModel::buildRows()
{
    // The days read so far: a long diary's earlier days follow with a `changed`.
    const auto& days = m_model.loadedStorage().trackedDatesList();
    std::vector<Row> rows;
    rows.reserve(size_t(days.size()) + 1);
    // Only the first days are walked to place the slot.
    m_promotion.reset();
    qsizetype total = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        rows.push_back({false, days[i], m_model.getNotes(i)});
        if (!m_searchMode && !m_promotion) {
            total += rows.back().notes.size();
            if (total >= 3)
                m_promotion = int(i) + 1;
        }
    }
    // The position counts the days above the slot, so it is also the slot's row: with entry counts
    // 2, 1, 4 it is 2, and the third day moves to row 3.
    if (m_promotion)
        rows.insert(rows.begin() + *m_promotion, Row{true, std::nullopt, {}});
    return rows;
}

void NoteDayPreviewListModel::refresh()
{
    std::vector<Row> rows = buildRows();
    const size_t oldSize = m_rows.size();
    const size_t newSize = rows.size();
    // Rows equal at the top are skipped first, then rows equal at the bottom; what lies between is
    // the changed block. With days A B C D and a new entry in B, prefix is 1 and suffix 2, so row
    // 1 is removed and inserted again.
    size_t prefix = 0;
    while (prefix < oldSize && prefix < newSize && m_rows[prefix] == rows[prefix])
        ++prefix;
    size_t suffix = 0;
    // Subtracting the prefix keeps a row from being counted at both ends, and the unsigned
    // differences below from going under zero.
    while (suffix < oldSize - prefix && suffix < newSize - prefix &&
           m_rows[oldSize - 1 - suffix] == rows[newSize - 1 - suffix])
        ++suffix;
    // Changed rows are removed and inserted again, so their cards start afresh.
    if (oldSize - suffix > prefix) {
        beginRemoveRows({}, int(prefix), int(oldSize - suffix) - 1);
        m_rows.erase(m_rows.begin() + qsizetype(prefix), m_rows.begin() + qsizetype(oldSize - suffix));
        endRemoveRows();
    }
    if (newSize - suffix > prefix) {
        beginInsertRows({}, int(prefix), int(newSize - suffix) - 1);
        // Copied, not moved: rows is still needed whole for the assignment below.
        m_rows.insert(m_rows.begin() + qsizetype(prefix), rows.begin() + qsizetype(prefix),
                      rows.begin() + qsizetype(newSize - suffix));
        endInsertRows();
    }
    m_rows = std::move(rows);
    // Borders and paddings follow the neighbours, and day indexes may have moved.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1),
                           {DayIndexRole, HasBottomBorderRole, BottomPaddingRole, IsLastItemRole});
    // The class's own signal, which hides the one of QAbstractItemModel. It notifies
    // promotionPosition and isEmpty, and goes out even when no row changed.
    Q_EMIT layoutChanged();
}

// The row must exist. Days below the slot sit one row lower than their index: with the slot at row
// 2, row 1 is day 1 and row 3 is day 2.
int NoteDayPreviewListModel::dayIndexOf(int row) const
{
    if (m_rows[size_t(row)].isPromotion)
        return -1;
    return m_promotion && row > *m_promotion ? row - 1 : row;
}

int NoteDayPreviewListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NoteDayPreviewListModel::data(const QModelIndex& index, int role) const
{
    // Past this check the index belongs to this model and its row is in range, so m_rows can be
    // read without further tests.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const Row& item = m_rows[size_t(row)];
    const bool isLast = row == int(m_rows.size()) - 1;
    const bool nextIsPromotion = !isLast && m_rows[size_t(row) + 1].isPromotion;
    switch (role) {
    case KindRole:
        return item.isPromotion ? QStringLiteral("promotion") : QStringLiteral("day");
    case DayIndexRole:
        return dayIndexOf(row);
    case CardKeyRole:
        return item.isPromotion ? QString() : cardKeyOf(item.notes);
    case NotesRole:
        return QVariant::fromValue(item.notes);
    case LastInsertedNoteRole:
        // The diary counts days, not rows, so the row is translated; the slot has no day to ask
        // for.
        return item.isPromotion ? QVariant() : noteOrNothing(m_model.getLastInsertedNote(dayIndexOf(row)));
    case LastDeletedNoteRole:
        return item.isPromotion ? QVariant() : noteOrNothing(m_model.getLastDeletedNote(dayIndexOf(row)));
    case HasBottomBorderRole:
        // The border parts a day card from the next day card, so there is none at the end of the
        // list or above the slot.
        return !item.isPromotion && !isLast && !nextIsPromotion;
    case TopPaddingRole:
        return item.isPromotion ? 2 : 16;
    case BottomPaddingRole:
        if (item.isPromotion)
            return isLast ? 24 : 8;
        return isLast ? 44 : 16;
    case IsLastItemRole:
        return isLast;
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteDayPreviewListModel::roleNames() const
{
    return {{KindRole, "kind"},
            {DayIndexRole, "dayIndex"},
            {CardKeyRole, "cardKey"},
            {NotesRole, "notes"},
            {LastInsertedNoteRole, "lastInsertedNote"},
            {LastDeletedNoteRole, "lastDeletedNote"},
            {HasBottomBorderRole, "hasBottomBorder"},
            {TopPaddingRole, "topPadding"},
            {BottomPaddingRole, "bottomPadding"},
            {IsLastItemRole, "isLastItem"}};
}

void NoteDayPreviewListModel::setSearchMode(bool value)
{
    if (m_searchMode == value)
        return;
    m_searchMode = value;
    // For an unchanged diary at most the slot's row differs between the modes, so the day cards
    // stay. This runs before the signal, so a handler already finds the new rows.
    refresh();
    Q_EMIT searchModeChanged();
}

void NoteDayPreviewListModel::cardAnimationEnded()
{
    platform::spawn(m_model.clearThumbnails());
    m_model.clearLastModifiedNoteInfo();
    refresh();
}

// --- search results --------------------------------------------------------------------------

NoteDayPreviewSearchListModel::NoteDayPreviewSearchListModel(QObject* parent)
    : NoteDayPreviewSearchListModel(NotesModel::instance(), parent)
{
}

NoteDayPreviewSearchListModel::NoteDayPreviewSearchListModel(NotesModel& notes, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(notes)
{
    connect(&m_model, &NotesModel::changed, this, [this] {
        if (!m_query.isEmpty())
            search();
    });
}

void NoteDayPreviewSearchListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Searched before queryChanged goes out, so a handler of that signal reads results that belong
    // to the new query.
    search();
    Q_EMIT queryChanged();
}

namespace {

// Runs [first, last] of the rows of `longer` that are not in `shorter`, when `shorter` is
// `longer` with some rows left out (same order); none otherwise.
std::optional<std::vector<std::pair<int, int>>> extraRuns(const QList<Note>& longer, const QList<Note>& shorter)
{
    std::vector<std::pair<int, int>> runs;
    // Walks both lists once, taking the first match each time. For A B C D E and A D, B and C form
    // the run [1, 2] and E the run [4, 4].
    qsizetype matched = 0;
    for (qsizetype i = 0; i < longer.size(); ++i) {
        if (matched < shorter.size() && longer[i] == shorter[matched]) {
            ++matched;
            continue;
        }
        if (!runs.empty() && runs.back().second == i - 1)
            runs.back().second = int(i);
        else
            runs.emplace_back(int(i), int(i));
    }
    if (matched != shorter.size())
        return std::nullopt;
    return runs;
}

} // namespace

void NoteDayPreviewSearchListModel::search()
{
    // An empty query finds nothing: the diary tab shows the feed then.
    QList<Note> found = m_query.isEmpty() ? QList<Note>() : m_model.search(m_query);
    // A longer query keeps a subset in the same order, a shorter one a superset: only the rows
    // that went or came change, so the cards still found keep their state and are not built
    // again.
    // Each change the view is told of costs it time in proportion to the changes before it, so
    // only the first runs go one by one (they hold the cards in view); the rows from the next run
    // on go and come as one block.
    constexpr std::size_t runsOneByOne = 16;
    // Needs the rows before start to be equal in m_results and found; everything from there on is
    // replaced with the rest of found.
    const auto replaceFrom = [&](int start) {
        if (start < m_results.size()) {
            beginRemoveRows({}, start, int(m_results.size()) - 1);
            m_results.erase(m_results.begin() + start, m_results.end());
            endRemoveRows();
        }
        if (start < found.size()) {
            beginInsertRows({}, start, int(found.size()) - 1);
            m_results.append(found.mid(start));
            endInsertRows();
        }
    };
    // Lists of the same size give either no runs, when they are equal, or nothing, which leads to
    // the reset at the end.
    if (const auto gone = found.size() <= m_results.size() ? extraRuns(m_results, found) : std::nullopt) {
        int removed = 0;
        for (std::size_t i = 0; i < gone->size(); ++i) {
            // Runs are counted in the old list, so the rows taken out so far are subtracted: for
            // runs [1, 2] and [4, 4], rows 1 to 2 go first, then row 2.
            const int first = (*gone)[i].first - removed;
            if (i == runsOneByOne) {
                replaceFrom(first);
                break;
            }
            const int count = (*gone)[i].second - (*gone)[i].first + 1;
            beginRemoveRows({}, first, first + count - 1);
            m_results.remove(first, count);
            endRemoveRows();
            removed += count;
        }
    } else if (const auto came = found.size() > m_results.size() ? extraRuns(found, m_results) : std::nullopt) {
        // Runs are counted in found and inserted from the top, so each index already fits
        // m_results without a shift.
        for (std::size_t i = 0; i < came->size(); ++i) {
            const auto [first, last] = (*came)[i];
            if (i == runsOneByOne) {
                replaceFrom(first);
                break;
            }
            beginInsertRows({}, first, last);
            // Makes room with copies of one note, then overwrites them with the real ones before
            // the view is told that the insert is done.
            m_results.insert(first, last - first + 1, found[first]);
            std::copy(found.cbegin() + first, found.cbegin() + last + 1, m_results.begin() + first);
            endInsertRows();
        }
    } else {
        // Neither list contains the other in order, as when the query is replaced by an unrelated
        // one.
        beginResetModel();
        m_results = std::move(found);
        endResetModel();
    }
    if (!m_results.isEmpty()) // the last row may have changed
        Q_EMIT dataChanged(index(0), index(int(m_results.size()) - 1), {HasBottomBorderRole, IsLastItemRole});
    Q_EMIT resultsChanged();
}

int NoteDayPreviewSearchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant NoteDayPreviewSearchListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Note& note = m_results.at(index.row());
    const bool isLast = index.row() == m_results.size() - 1;
    switch (role) {
    case CardKeyRole:
        return QString::number(note.hashCode());
    case NotesRole:
        return QVariant::fromValue(QList<Note>{note});
    case HasBottomBorderRole:
        return !isLast;
    case IsLastItemRole:
        return isLast;
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteDayPreviewSearchListModel::roleNames() const
{
    return {{CardKeyRole, "cardKey"},
            {NotesRole, "notes"},
            {HasBottomBorderRole, "hasBottomBorder"},
            {IsLastItemRole, "isLastItem"}};
}

// --- one day ---------------------------------------------------------------------------------

NoteDayPreviewDay::NoteDayPreviewDay(QObject* parent)
    : QObject(parent)
{
    connect(&NotesModel::instance(), &NotesModel::changed, this, &NoteDayPreviewDay::changed);
}

void NoteDayPreviewDay::setDate(const QDateTime& date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT dateChanged();
    Q_EMIT changed();
}

qsizetype NoteDayPreviewDay::dayIndex() const
{
    // Callers take a negative index as no such day and answer with empty values.
    return m_date.isValid() ? NotesModel::instance().dateToIndex(m_date) : -1;
}

QVariant NoteDayPreviewDay::notes() const
{
    const qsizetype i = dayIndex();
    return QVariant::fromValue(i < 0 ? QList<Note>() : NotesModel::instance().getNotes(i));
}

QVariant NoteDayPreviewDay::lastInsertedNote() const
{
    const qsizetype i = dayIndex();
    return i < 0 ? QVariant() : noteOrNothing(NotesModel::instance().getLastInsertedNote(i));
}

QVariant NoteDayPreviewDay::lastDeletedNote() const
{
    const qsizetype i = dayIndex();
    return i < 0 ? QVariant() : noteOrNothing(NotesModel::instance().getLastDeletedNote(i));
}

QString NoteDayPreviewDay::cardKey() const
{
    return cardKeyOf(notes().value<QList<Note>>());
}

bool NoteDayPreviewDay::hasCard() const
{
    const qsizetype i = dayIndex();
    if (i < 0)
        return false;
    const auto& model = NotesModel::instance();
    // A day whose only entry was just deleted has no notes left, but keeps its card through the
    // deleted note until cardAnimationEnded() has it forgotten.
    return !model.getNotes(i).isEmpty() || model.getLastDeletedNote(i).has_value();
}

void NoteDayPreviewDay::cardAnimationEnded()
{
    auto& model = NotesModel::instance();
    platform::spawn(model.clearThumbnails());
    model.clearLastModifiedNoteInfo();
    // Sent from here so that lastDeletedNote and hasCard are read again after the clearing.
    Q_EMIT changed();
}

} // namespace diary

#include "moc_note_day_preview_list_model.cpp"
