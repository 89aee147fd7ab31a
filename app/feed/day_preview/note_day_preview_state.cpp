/*
 * Holds what one day card shows: its entries, the change to animate and the actions on it.
 * initialize() turns the inputs into rows, puts a just deleted note back among them and picks at
 * most one animation; animationFinished() then takes the leaving rows away and marks the change as
 * played, so that it does not run twice. Photo tiles are cached by path until PhotoSources reports
 * a change. Menu, opening and deletion run as coroutines that take their note by value, since the
 * rows or the card itself may go while they wait.
 */
#include "note_day_preview_state.h"

#include "analytics/analytics_events.h"
#include "day_preview_texts.h"
#include "entry_failure_messages.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/route_arguments.h"
#include "photo_lists/photo_sources.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/insights_service.h"
#include "main/note_opening.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <QFile>
#include <QPointer>
#include <algorithm>
#include <async/spawn.h>

namespace diary {

namespace {

const gen::AppLocalizations& cardTexts()
{
    return *AppLocalizations::externalStrings();
}

const QUrl menuSheet(QStringLiteral("qrc:/qt/qml/Diary/Feed/day_preview/NotePreviewModalBottomSheet.qml"));

} // namespace

// --- entries ---------------------------------------------------------------------------------

int NotePreviewEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant NotePreviewEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case IsLastRole:
        return index.row() == m_notes.size() - 1;
    case PhotosRevisionRole:
        return m_photosRevision;
    default:
        return noteData(m_notes.at(index.row()), role);
    }
}

QVariant NotePreviewEntriesModel::noteData(const Note& note, int role)
{
    switch (role) {
    case TimeRole:
        return DayPreviewTexts::timeOfDay(note.dateTime());
    case TitleRole:
        return note.title();
    case MoodRole:
        return note.mood();
    case MoodPictureRole: {
        // Moods count from 1: mood 1 is moods[0]. A mood of 0 or beyond the table gives an empty
        // picture.
        const auto& moods = NoteMoodData::moods();
        if (note.mood() < 1 || note.mood() > int(moods.size()))
            return QString();
        return moods[size_t(note.mood() - 1)].picture;
    }
    case TextRole:
        return note.text();
    case StickersOnlyRole:
        return !note.hasTitle() && !note.hasText() && note.hasStickers();
    case PhotoCountRole:
        return note.hasImages() ? note.imageCount() : 0;
    case NoteRole:
        return QVariant::fromValue(note);
    default:
        return {};
    }
}

QHash<int, QByteArray> NotePreviewEntriesModel::roleNames() const
{
    return {{TimeRole, "time"},
            {TitleRole, "title"},
            {MoodRole, "mood"},
            {MoodPictureRole, "moodPicture"},
            {TextRole, "plainText"},
            {StickersOnlyRole, "stickersOnly"},
            {PhotoCountRole, "photoCount"},
            {IsLastRole, "isLast"},
            {PhotosRevisionRole, "photosRevision"},
            {NoteRole, "note"}};
}

void NotePreviewEntriesModel::reset(QList<Note> notes)
{
    if (!m_notes.isEmpty() && notes.size() == m_notes.size()) {
        // As many entries as before (a card given other entries): the previews stay and
        // show the new ones.
        m_notes = std::move(notes);
        // No row is reset here, so the new revision is what tells a view to ask for the photos of
        // the new notes.
        ++m_photosRevision;
        Q_EMIT dataChanged(index(0), index(int(m_notes.size()) - 1));
        return;
    }
    beginResetModel();
    m_notes = std::move(notes);
    endResetModel();
}

void NotePreviewEntriesModel::removeAt(int row)
{
    if (row < 0 || row >= m_notes.size())
        return;
    beginRemoveRows({}, row, row);
    m_notes.removeAt(row);
    endRemoveRows();
    // The entry above may have become the last one.
    if (!m_notes.isEmpty()) {
        const QModelIndex last = index(int(m_notes.size()) - 1);
        Q_EMIT dataChanged(last, last, {IsLastRole});
    }
}

void NotePreviewEntriesModel::clear()
{
    reset({});
}

void NotePreviewEntriesModel::photosChanged()
{
    ++m_photosRevision;
    if (!m_notes.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_notes.size()) - 1), {PhotosRevisionRole});
}

// --- card ------------------------------------------------------------------------------------

NoteDayPreviewState::NoteDayPreviewState(QObject* parent)
    : QObject(parent)
    , m_entries(new NotePreviewEntriesModel(this))
{
    PhotoSources::watch(this, [this] {
        // Cleared before the signal: a view that asks for tiles in response would otherwise get
        // the old ones from the cache.
        m_tileCache.clear();
        m_entries->photosChanged();
    });
}

void NoteDayPreviewState::setInputs(QList<Note> notes, std::optional<Note> lastInserted,
                                    std::optional<Note> lastDeleted, const QString& host)
{
    m_notes = std::move(notes);
    m_lastInserted = std::move(lastInserted);
    m_lastDeleted = std::move(lastDeleted);
    m_changePlayed = false;
    m_host = host;
    // Takes effect on a card not yet initialized, since initialize() returns at once after its
    // first run; a made card gets new entries through setNotesVariant().
    initialize();
}

QVariant NoteDayPreviewState::lastInsertedVariant() const
{
    return m_lastInserted ? QVariant::fromValue(*m_lastInserted) : QVariant();
}

namespace {
// Note has no empty form, so QVariant::value cannot make one.
std::optional<Note> noteIn(const QVariant& value)
{
    // The exact type match is what makes the cast below valid; an undefined value from QML or
    // another type means no note.
    if (value.metaType() != QMetaType::fromType<Note>())
        return std::nullopt;
    return *static_cast<const Note*>(value.constData());
}
} // namespace

void NoteDayPreviewState::setLastInsertedVariant(const QVariant& value)
{
    std::optional<Note> note = noteIn(value);
    // Only a different value arms the animation again; the same note set once more keeps
    // m_changePlayed. The note is just stored here, and the animation is chosen at the next run of
    // initialize().
    if (note != m_lastInserted)
        m_changePlayed = false;
    m_lastInserted = std::move(note);
}

QVariant NoteDayPreviewState::lastDeletedVariant() const
{
    return m_lastDeleted ? QVariant::fromValue(*m_lastDeleted) : QVariant();
}

void NoteDayPreviewState::setLastDeletedVariant(const QVariant& value)
{
    std::optional<Note> note = noteIn(value);
    if (note != m_lastDeleted)
        m_changePlayed = false;
    m_lastDeleted = std::move(note);
}

void NoteDayPreviewState::setNotesVariant(const QVariant& value)
{
    m_notes = value.value<QList<Note>>();
    // A list that reuses its cards gives a made card other entries.
    if (m_initialized) {
        // Dropping the flag lets initialize() run again; the old animation is cleared too, because
        // initialize() sets one only when it finds a changed note.
        m_initialized = false;
        m_animation = Animation::None;
        m_animatedRow = -1;
        initialize();
    }
}

void NoteDayPreviewState::componentComplete()
{
    initialize();
}

void NoteDayPreviewState::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    QList<Note> shown = m_notes;
    // The change was shown already: the notes go in as they are, without the deleted note and
    // without an animation.
    if (m_changePlayed) {
        m_entries->reset(shown);
        Q_EMIT entriesChanged();
        Q_EMIT animationChanged();
        return;
    }
    // When the notes no longer hold the deleted one, it is added and sorted into its place, where
    // it can play its leave. The sort is stable, so notes that compare equal keep their order.
    if (m_lastDeleted && !shown.contains(*m_lastDeleted)) {
        shown.append(*m_lastDeleted);
        std::stable_sort(shown.begin(), shown.end());
    }
    if (shown.isEmpty())
        platform::spawn(AnalyticsService::instance().logErrorId(QStringLiteral("QX-1816")));
    m_entries->reset(shown);

    const auto isChanged = [this](const Note& note) {
        return (m_lastDeleted && note == *m_lastDeleted) || (m_lastInserted && note == *m_lastInserted);
    };
    // A single changed row moves the whole card. Deleting the only entry leaves no notes, the
    // deleted one is put back, and with 1 row the card disappears; deleting one of three leaves 2
    // plus 1 rows, so just that entry does.
    if (shown.size() == 1 && isChanged(shown.first())) {
        const bool deleted = m_lastDeleted && shown.first() == *m_lastDeleted;
        m_animation = deleted ? Animation::CardDisappear : Animation::CardAppear;
        m_animatedRow = 0;
    } else if (shown.size() > 1) {
        // The first changed row from the top wins, and a row that is both inserted and deleted
        // counts as deleted.
        for (int row = 0; row < shown.size(); ++row) {
            if (m_lastDeleted && shown[row] == *m_lastDeleted) {
                m_animation = Animation::EntryDisappear;
                m_animatedRow = row;
                break;
            }
            if (m_lastInserted && shown[row] == *m_lastInserted) {
                m_animation = Animation::EntryAppear;
                m_animatedRow = row;
                break;
            }
        }
    }
    Q_EMIT entriesChanged();
    Q_EMIT animationChanged();
}

// The first entry shown gives day, month and year; a card without entries has empty texts.
QString NoteDayPreviewState::dayText() const
{
    if (isEmpty())
        return {};
    return QStringLiteral("%1").arg(notesToDisplay().first().date().day(), 2, 10, QLatin1Char('0'));
}

QString NoteDayPreviewState::monthText() const
{
    return isEmpty() ? QString() : DayPreviewTexts::shortMonth(notesToDisplay().first().dateTime());
}

QString NoteDayPreviewState::yearText() const
{
    return isEmpty() ? QString() : QString::number(notesToDisplay().first().date().year());
}

int NoteDayPreviewState::tileCount(qreal width, int photoCount)
{
    // Each tile takes 60 with its gap, and the last needs no gap of 10: width 230 gives 240 / 60 =
    // 4 tiles, 229 gives 3. Fewer photos lower the count, and a negative width ends at 0.
    return std::max(0, std::min(int((width + 10) / 60), photoCount));
}

QVariantList NoteDayPreviewState::photoTiles(int row, qreal width)
{
    const auto note = noteAt(row);
    if (!note || !note->hasImages())
        return {};
    const QStringList paths = note->imagePathList();
    const int count = tileCount(width, int(paths.size()));
    QVariantList tiles;
    for (int i = 0; i < count; ++i) {
        const QString& path = paths[i];
        auto cached = m_tileCache.find(path);
        if (cached == m_tileCache.end()) {
            const PhotoSource source = PhotoSources::thumbnailOrPhoto(path);
            cached = m_tileCache.insert(
                path, {{QStringLiteral("path"), path}, {QStringLiteral("kind"), source.kind},
                       {QStringLiteral("url"), source.url}});
        }
        // A copy, because the "more" count depends on this row and width and must not stay in the
        // cache.
        QVariantMap tile = *cached;
        // Just the last tile carries the number of photos left out: 7 photos with room for 4 give
        // it 3.
        const bool isMoreTile = i == count - 1 && paths.size() > count;
        tile.insert(QStringLiteral("more"), isMoreTile ? int(paths.size()) - count : 0);
        tiles.append(tile);
    }
    return tiles;
}

std::optional<Note> NoteDayPreviewState::noteAt(int row) const
{
    // A row can be out of range, such as the -1 that menuTask() passes for a note no longer
    // listed; the result is then empty.
    if (row < 0 || row >= notesToDisplay().size())
        return std::nullopt;
    return notesToDisplay().at(row);
}

AnalyticsEvent NoteDayPreviewState::moreClickEvent() const
{
    return m_host == QLatin1String("calendar") ? CalendarTabEvents::noteMoreClick() : DiaryTabEvents::noteMoreClick();
}

AnalyticsEvent NoteDayPreviewState::photoClickEvent() const
{
    return m_host == QLatin1String("calendar") ? CalendarTabEvents::notePhotoClick()
                                               : DiaryTabEvents::notePhotoClick();
}

void NoteDayPreviewState::moreTapped()
{
    platform::spawn(AnalyticsService::instance().trackEvent(moreClickEvent()));
}

void NoteDayPreviewState::photoTapped(int row)
{
    if (!noteAt(row))
        return;
    platform::spawn(AnalyticsService::instance().trackEvent(photoClickEvent()));
    openNote(row, true);
}

void NoteDayPreviewState::openNote(int row, bool readMode)
{
    if (const auto note = noteAt(row)) {
        Q_EMIT entryOpened(readMode);
        platform::spawn(openNoteTask(*note, readMode));
    }
}

QCoro::Task<void> NoteDayPreviewState::openNoteTask(Note note, bool readMode)
{
    auto& analytics = AnalyticsService::instance();
    platform::spawn(analytics.trackEvent(CalendarTabEvents::noteClick()));
    platform::spawn(analytics.trackEvent(NoteScreenEvents::open(m_host)));
    // Nothing of the card is touched after the wait: editing the entry renews the card.
    co_await openNoteScreenThenPin(QVariant::fromValue(NoteScreenArguments::forEntry(note, readMode)));
}

void NoteDayPreviewState::showMenu(int row)
{
    if (const auto note = noteAt(row))
        platform::spawn(menuTask(*note));
}

QCoro::Task<void> NoteDayPreviewState::menuTask(Note note)
{
    // The card can be destroyed while the sheet is open; self is then null and no member may be
    // used.
    QPointer<NoteDayPreviewState> self(this);
    const auto choice = co_await showDiaryDialog(menuSheet);
    if (!self || !choice)
        co_return;
    const QString action = choice->toString();
    // Looked up again, as rows may have moved during the wait: a note from row 2 is at row 1 once
    // row 0 is gone. For a note not found the row is -1 and openNote() does nothing; deletion uses
    // the note itself.
    const int row = int(self->notesToDisplay().indexOf(note));
    if (action == QLatin1String("open"))
        self->openNote(row, true);
    else if (action == QLatin1String("edit"))
        self->openNote(row, false);
    else if (action == QLatin1String("delete"))
        co_await self->deleteTask(note);
}

void NoteDayPreviewState::confirmDelete(int row)
{
    if (const auto note = noteAt(row))
        platform::spawn(deleteTask(*note));
}

QCoro::Task<void> NoteDayPreviewState::deleteTask(Note note)
{
    QPointer<NoteDayPreviewState> self(this);
    TextDialogWithCancelActionOptions options;
    options.title = cardTexts().deleteRecord();
    options.text = cardTexts().deleteRecordDescription();
    options.actionText = cardTexts().delete_();
    options.actionType = QStringLiteral("negative");
    const auto confirmed = co_await showTextDialogWithCancelAction(options);
    if (!confirmed || !*confirmed)
        co_return;
    // Only the signal needs the card; the deletion goes on without it, with the note kept in the
    // coroutine's frame.
    if (self)
        Q_EMIT self->entryDeleted();
    std::exception_ptr failure;
    try {
        co_await NotesModel::instance().deleteNote(note);
    } catch (...) {
        // C++ allows no co_await inside a handler, so the exception is kept and shown after it.
        failure = std::current_exception();
    }
    // Nothing changed: the entry stays in the diary, and the user hears why once.
    if (failure)
        co_await EntryFailureMessages::showNotDeleted(failure);
}

void NoteDayPreviewState::animationFinished()
{
    const Animation played = m_animation;
    if (played == Animation::None)
        return;
    // Cleared first: a second call, even one made from a handler of the signals below, returns at
    // the test above.
    m_animation = Animation::None;
    m_changePlayed = true;
    if (played == Animation::CardDisappear) {
        m_entries->clear();
        Q_EMIT entriesChanged();
    } else if (played == Animation::EntryDisappear) {
        m_entries->removeAt(m_animatedRow);
        Q_EMIT entriesChanged();
    }
    m_animatedRow = -1;
    Q_EMIT animationChanged();
    // Sent last, when rows and animation are settled, as a handler may have the diary forget the
    // change and so bring new inputs.
    Q_EMIT animationEnded();
}

} // namespace diary

#include "moc_note_day_preview_state.cpp"
