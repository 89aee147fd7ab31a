/*
 * Holds the toasts on screen as a list model for QML. Every show call ends in add(), which appends
 * a row and starts its timer. When that runs out, dismiss() marks the row so the view can fade it,
 * and a second timer calls remove() to take it out. Timers carry toast ids rather than rows,
 * because rows shift as others leave.
 */
#include "toast_host.h"

#include <locator/service_locator.h>

#include <QJSEngine>
#include <time/clock.h>

namespace diary {

ToastHost& ToastHost::instance()
{
    return *platform::ServiceLocator::instance().get<ToastHost>();
}


int ToastHost::showToast(const QString& text, std::chrono::milliseconds duration, bool dismissOthers)
{
    // The id 0 is only a placeholder; add() assigns the real one and returns it.
    return add({0, text, {}, {}}, duration, dismissOthers);
}

int ToastHost::showToastWidget(const QUrl& component, const QVariantMap& properties,
                               std::chrono::milliseconds duration, bool dismissOthers)
{
    return add({0, {}, component, properties}, duration, dismissOthers);
}

// Replaces whatever is showing, since it passes true for dismissOthers. The diary flag lets the
// view tell these toasts from plain text and component ones.
int ToastHost::showDiaryToast(const QString& text, bool failure, const QVariant& textStyle,
                              std::chrono::milliseconds duration, Placement placement)
{
    Toast toast{0, text, {}, {}};
    toast.failure = failure;
    toast.textStyle = textStyle;
    toast.diary = true;
    toast.placement = placement;
    return add(std::move(toast), duration, true);
}

void ToastHost::showSuccess(const QString& text, int durationMs)
{
    showDiaryToast(text, false, {}, std::chrono::milliseconds(durationMs));
}

void ToastHost::showFail(const QString& text)
{
    showDiaryToast(text, true, {}, defaultDuration);
}

bool ToastHost::fitsOnOneLine(qreal messageWidth, qreal availableWidth)
{
    // 64: the card's padding, the icon with its margins and the gap before the text.
    return maxCardWidth(availableWidth) > 64 + messageWidth;
}

int ToastHost::add(Toast toast, std::chrono::milliseconds duration, bool dismissOthers)
{
    // Old toasts go without a fade. Their timers may still fire, but rowOf() no longer finds their
    // ids, so nothing happens.
    if (dismissOthers && !m_toasts.empty()) {
        // At once: the new toast never shares the screen with the old ones.
        beginResetModel();
        m_toasts.clear();
        endResetModel();
        Q_EMIT countChanged();
    }
    toast.id = m_nextId++;
    // Copied before the toast is moved into the list, for the timer and the return value.
    const int id = toast.id;
    const int row = count();
    // The new row number is announced before the list grows, as the model's views require; the row
    // is the old count because toasts are appended.
    beginInsertRows({}, row, row);
    m_toasts.push_back(std::move(toast));
    endInsertRows();
    Q_EMIT countChanged();
    platform::TimerSource::current().singleShot(duration, this, [this, id] { dismiss(id); });
    return id;
}

void ToastHost::dismissAll()
{
    // Goes through a copy, because dismiss() emits dataChanged and a handler could change the list
    // during the loop.
    for (const auto& t : std::vector<Toast>(m_toasts))
        dismiss(t.id);
}

void ToastHost::dismiss(int id)
{
    const int row = rowOf(id);
    // A toast can be dismissed by hand before its timer fires. The second call then finds it
    // fading or gone and must not start another removal timer.
    if (row < 0 || m_toasts[row].dismissing)
        return;
    m_toasts[row].dismissing = true;
    // Only the flag has changed, so views need not re-read the other roles. The row stays in the
    // model until the fade time is over.
    Q_EMIT dataChanged(index(row), index(row), {DismissingRole});
    platform::TimerSource::current().singleShot(fadeDuration, this, [this, id] { remove(id); });
}

void ToastHost::remove(int id)
{
    // Looked up again, because the toast may have been cleared or moved to another row during the
    // fade.
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_toasts.erase(m_toasts.begin() + row);
    endRemoveRows();
    Q_EMIT countChanged();
}

int ToastHost::rowOf(int id) const
{
    for (int i = 0; i < count(); ++i)
        if (m_toasts[i].id == id)
            return i;
    // The callers take -1 to mean that the toast has already left.
    return -1;
}

QStringList ToastHost::texts() const
{
    QStringList out;
    for (const auto& t : m_toasts)
        out << t.text;
    return out;
}

int ToastHost::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a toast, and a toast has no children.
    return parent.isValid() ? 0 : count();
}

QVariant ToastHost::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Toast& t = m_toasts[index.row()];
    switch (role) {
    case ToastIdRole:
        return t.id;
    case TextRole:
        return t.text;
    case ContentUrlRole:
        return t.contentUrl;
    case ContentPropertiesRole:
        return t.properties;
    case DismissingRole:
        return t.dismissing;
    case FailureRole:
        return t.failure;
    case TextStyleRole:
        return t.textStyle;
    case DiaryRole:
        return t.diary;
    case PlacementRole:
        // Passed as a plain int, so QML can compare it with the enum's values.
        return int(t.placement);
    }
    return {};
}

QHash<int, QByteArray> ToastHost::roleNames() const
{
    // These names are what QML delegates bind to, so renaming one breaks the views without a
    // compile error.
    return {{ToastIdRole, "toastId"},
            {TextRole, "text"},
            {ContentUrlRole, "contentUrl"},
            {ContentPropertiesRole, "contentProperties"},
            {DismissingRole, "dismissing"},
            {FailureRole, "failure"},
            {TextStyleRole, "textStyle"},
            {DiaryRole, "diary"},
            {PlacementRole, "placement"}};
}

ToastHost* ToastHost::create(QQmlEngine*, QJSEngine*)
{
    ToastHost* object = platform::ServiceLocator::instance().get<ToastHost>().get();
    // The locator's shared pointer manages the lifetime; without this the QML engine could claim
    // the object and delete it as well.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace diary

#include "moc_toast_host.cpp"
