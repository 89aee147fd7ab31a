/*
 * Runs the photo viewer on its own copy of the editor's photo paths, taken once in open(). The
 * view reports taps, page changes and finished animations; the controller updates its state and
 * answers with signals that ask for a jump, an animated move or closing. A confirmed deletion
 * first updates the editor's list, then passes through markForDeletion, afterShrink and
 * pageAnimationFinished, and the row leaves the page model only at that last step. Until then, row
 * numbers and workingPaths() still count the photo that is going.
 */
#include "image_preview_controller.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/navigator.h"
#include "service/analytics_service.h"
#include "photo_lists/photo_sources.h"
#include "image_paths_observable.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <QTimer>
#include <async/spawn.h>

namespace diary {

namespace {

const gen::AppLocalizations& viewerTexts()
{
    return *AppLocalizations::externalStrings();
}

} // namespace

QString ImagePreviewTitleInfo::text() const
{
    // Single pass, so a "%s" inside a number could never be filled again.
    QString pattern = viewerTexts().stringOfString();
    const QString first = QString::number(position);
    const QString second = QString::number(count);
    // With the pattern "%s of %s", position 2 and count 5, the first mark is at 0 and the text
    // becomes "2 of %s". The next search starts at 1, just after the inserted number, and finds
    // the second mark at 5.
    const qsizetype a = pattern.indexOf(QLatin1String("%s"));
    if (a < 0)
        return pattern;
    pattern.replace(a, 2, first);
    const qsizetype b = pattern.indexOf(QLatin1String("%s"), a + first.size());
    if (b >= 0)
        pattern.replace(b, 2, second);
    return pattern;
}

// --- pages -----------------------------------------------------------------------------------

QVariant ImagePreviewPagesModel::extraData(int row, int role) const
{
    return role == ShouldDeleteRole ? QVariant(m_shouldDelete.at(row)) : QVariant();
}

void ImagePreviewPagesModel::reset(QStringList paths)
{
    beginResetModel();
    m_paths = std::move(paths);
    // One mark per path: both lists change between the same begin and end calls, so a view never
    // reads a row that has no mark.
    m_shouldDelete = QList<bool>(m_paths.size(), false);
    endResetModel();
}

// Only sets the flag, so the view can play the shrinking; the row keeps its place until removeAt.
void ImagePreviewPagesModel::markForDeletion(int row)
{
    if (row < 0 || row >= m_paths.size())
        return;
    m_shouldDelete[row] = true;
    Q_EMIT dataChanged(index(row), index(row), {ShouldDeleteRole});
}

void ImagePreviewPagesModel::removeAt(int row)
{
    if (row < 0 || row >= m_paths.size())
        return;
    beginRemoveRows({}, row, row);
    m_paths.removeAt(row);
    m_shouldDelete.removeAt(row);
    endRemoveRows();
    // Tags carry the index, so the pages after it are renamed.
    if (row < m_paths.size())
        Q_EMIT dataChanged(index(row), index(int(m_paths.size()) - 1), {HeroTagRole});
}

// --- controller ------------------------------------------------------------------------------

ImagePreviewController::ImagePreviewController(QObject* parent)
    : QObject(parent)
    , m_pages(new ImagePreviewPagesModel(this))
{
}

ImagePreviewController::~ImagePreviewController() = default;

QObject* ImagePreviewController::pathsObject() const
{
    return m_shared.data();
}

// An object of another type casts to null, and open() then starts with an empty list.
void ImagePreviewController::setPaths(QObject* paths)
{
    m_shared = qobject_cast<ImagePathsObservable*>(paths);
}

void ImagePreviewController::open()
{
    if (m_opened)
        return;
    m_opened = true;
    const QStringList paths = m_shared ? m_shared->value() : QStringList();
    m_pages->reset(paths);
    // The inner max keeps the upper bound at 0 for an empty list, as clamp needs a range that is
    // not reversed. A start index of 7 with 3 photos gives index 2 and the title position 3.
    m_selectedIndex = std::clamp(m_startIndex, 0, std::max(0, int(paths.size()) - 1));
    setTitle({m_selectedIndex + 1, int(paths.size())});
    Q_EMIT selectedIndexChanged();
    // The system back leaves full-screen mode first; otherwise it closes the viewer (without
    // "NotePhotoClose", which only the bar's close icon sends).
    Navigator& navigator = NavigationService::navigator();
    // The handler remembers its own route, so a back press that comes late cannot pop a different
    // screen that is on top by then.
    const int routeId = navigator.topRouteId();
    QPointer<ImagePreviewController> self(this);
    navigator.setBackHandler(routeId, [self, routeId] {
        if (self && self->backPressed())
            return;
        Navigator& nav = NavigationService::navigator();
        if (nav.topRouteId() == routeId)
            nav.pop();
    });
    // The bar waits for the photo's opening flight.
    QTimer::singleShot(barDelayMs, this, [this] {
        m_barReady = true;
        Q_EMIT barReadyChanged();
    });
}

void ImagePreviewController::setTitle(ImagePreviewTitleInfo title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

// The title moves by one step per change, in the direction of the move. After a deletion
// afterShrink switches this off, because a timer sets the title; the first move back to a lower
// index switches it on again without touching the title.
void ImagePreviewController::pageChanged(int index)
{
    if (index == m_selectedIndex)
        return;
    if (m_titleFollowsPaging)
        setTitle(index < m_selectedIndex ? m_title.previousPage() : m_title.nextPage());
    else if (index < m_selectedIndex)
        m_titleFollowsPaging = true;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

void ImagePreviewController::closeTapped()
{
    AnalyticsService::trackInBackground(NoteScreenEvents::photoClose());
    Q_EMIT closeRequested();
}

// The back handler set in open() pops the route only when this returns false.
bool ImagePreviewController::backPressed()
{
    if (!m_fullScreen)
        return false;
    m_fullScreen = false;
    Q_EMIT fullScreenChanged();
    return true;
}

void ImagePreviewController::pageTapped()
{
    if (!m_photoLoaded)
        return;
    m_fullScreen = !m_fullScreen;
    Q_EMIT fullScreenChanged();
}

void ImagePreviewController::photoStatusChanged(bool loaded)
{
    if (loaded == m_photoLoaded)
        return;
    m_photoLoaded = loaded;
    Q_EMIT photoLoadedChanged();
}

void ImagePreviewController::deleteTapped()
{
    platform::spawn(deleteTask());
}

// Index and paths are copied before the dialog opens, so the answer applies to the photo shown at
// the tap even if the page or the list changes while the dialog waits.
QCoro::Task<void> ImagePreviewController::deleteTask()
{
    AnalyticsService::trackInBackground(NoteScreenEvents::photoDelete());
    // Kept apart from this screen: the editor hears of a confirmed deletion even when the
    // viewer has gone meanwhile.
    const QPointer<ImagePathsObservable> shared = m_shared;
    QPointer<ImagePreviewController> self(this);
    const int index = m_selectedIndex;
    const QStringList working = workingPaths();

    TextDialogWithCancelActionOptions options;
    options.title = viewerTexts().deleteImageQuestion();
    options.actionText = viewerTexts().delete_();
    options.actionType = QStringLiteral("negative");
    const auto confirmed = co_await showTextDialogWithCancelAction(options);
    // A dialog closed without an answer counts as a cancel, like an explicit no.
    if (!confirmed || !*confirmed) {
        AnalyticsService::trackInBackground(NoteScreenEvents::photoDeleteDialogCancel());
        co_return;
    }
    AnalyticsService::trackInBackground(NoteScreenEvents::photoDeleteDialogDelete());
    if (index < 0 || index >= working.size())
        co_return;
    // The editor hears of the deletion at once, whatever happens to this screen next.
    if (shared) {
        // The position is tried first because a path may occur twice: with a, b, a and index 2,
        // removeAt leaves a, b, while removeOne would take the first a. If the editor's list has
        // shifted meanwhile, value() finds another path or an empty string, and the photo is then
        // removed by its path.
        QStringList remaining = shared->value();
        if (remaining.value(index) == working.at(index))
            remaining.removeAt(index);
        else
            remaining.removeOne(working.at(index));
        shared->setValue(remaining);
    }
    if (!self)
        co_return;
    // Holds back stepBy until pageAnimationFinished, so that keys and wheel do not move the page
    // in the middle of the removal.
    self->m_removing = true;
    self->m_pages->markForDeletion(index);
    QTimer::singleShot(shrinkMs, self, [self, index] {
        if (self)
            self->afterShrink(index);
    });
}

// Chooses the neighbour that replaces the deleted photo: the next one, or the previous one if the
// last was deleted. Deleting index 1 of 3 animates to page 2, sets the title from 2 of 3 to 2 of
// 2, removes row 1 and jumps to page 1, where the same neighbour now is.
void ImagePreviewController::afterShrink(int index)
{
    m_titleFollowsPaging = false;
    // The deleted photo is still counted, so a count of 1 means that none will be left.
    const int count = int(workingPaths().size());
    if (count <= 1) {
        Q_EMIT closeRequested();
        return;
    }
    const bool isLast = index == count - 1;
    QTimer::singleShot(titleDelayMs, this, [this, isLast] {
        setTitle(isLast ? m_title.previousPage(true) : m_title.nextPage(true));
    });
    // Both values must be set before the signal, since pageAnimationFinished does nothing without
    // them.
    m_removeAfterAnimation = index;
    m_jumpAfterRemoval = isLast ? -1 : index;
    Q_EMIT animateToPage(isLast ? index - 1 : index + 1);
}

void ImagePreviewController::pageAnimationFinished()
{
    if (m_removeAfterAnimation < 0)
        return;
    m_removing = false;
    // Cleared before the row goes, so a second report of the same animation removes nothing more.
    const int index = std::exchange(m_removeAfterAnimation, -1);
    const int jump = std::exchange(m_jumpAfterRemoval, -1);
    m_pages->removeAt(index);
    if (jump >= 0)
        Q_EMIT jumpToPage(jump);
}

// Only asks the view to move; m_selectedIndex changes when the view reports back through
// pageChanged.
void ImagePreviewController::stepBy(int delta)
{
    if (m_removing)
        return;
    const int target = std::clamp(m_selectedIndex + delta, 0, std::max(0, int(workingPaths().size()) - 1));
    if (target != m_selectedIndex)
        Q_EMIT jumpToPage(target);
}

void ImagePreviewController::wheelTurned(int angleDelta)
{
    // A touchpad turns in small steps: they add up to a notch.
    constexpr int notch = 120;
    // What is left below a notch is kept for the next turn: three turns of 50 make 150, which
    // steps one page back and leaves 30.
    m_wheelTurn += angleDelta;
    while (std::abs(m_wheelTurn) >= notch) {
        const int direction = m_wheelTurn > 0 ? 1 : -1;
        m_wheelTurn -= direction * notch;
        stepBy(-direction);
    }
}

} // namespace diary

#include "moc_image_preview_controller.cpp"
