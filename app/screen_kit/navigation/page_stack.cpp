/*
 * Shows pages made from QML components one above the other and animates between them. A push,
 * replace or pop first settles a running transition, then changes m_pages and emits its signals,
 * and last hands the moving pages to start(). One animation drives place(), and finish() puts the
 * remaining pages at rest and destroys those taken off. So m_pages is already the new stack while
 * a page that left it is still sliding, held by m_removed.
 */
#include "navigation/page_stack.h"

#include <algorithm>
#include <QEasingCurve>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlInfo>

namespace diary {

PageStack::PageStack(QQuickItem* parent)
    : QQuickItem(parent)
{
    // The page on top has the focus within the stack, as the keyboard expects of the screen shown.
    setFlag(ItemIsFocusScope);
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& progress) { place(progress.toDouble()); });
    connect(&m_transition, &QVariantAnimation::finished, this, &PageStack::finish);
    connect(&m_transition, &QVariantAnimation::stateChanged, this, &PageStack::busyChanged);
}

PageStack::~PageStack()
{
    // The pages go with the stack, as its children.
    m_transition.stop();
}

PageStackAttached* PageStack::qmlAttachedProperties(QObject* page)
{
    // Parented to the page, so it goes when the page does.
    return new PageStackAttached(page);
}

QQuickItem* PageStack::get(int index) const
{
    return index >= 0 && index < depth() ? m_pages[size_t(index)] : nullptr;
}

QQuickItem* PageStack::makePage(const QUrl& url, const QVariantMap& properties)
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, url, QQmlComponent::PreferSynchronous);
    if (!component.isReady()) {
        qmlWarning(this) << "cannot load " << url.toString() << ": " << component.errorString();
        return nullptr;
    }
    QObject* object = component.beginCreate(qmlContext(this));
    auto* page = qobject_cast<QQuickItem*>(object);
    if (object && !page) {
        // A beginCreate has to be followed by completeCreate, even for an object thrown away at
        // once.
        component.completeCreate();
        delete object;
        qmlWarning(this) << url.toString() << " is not an item";
        return nullptr;
    }
    if (!page) {
        qmlWarning(this) << "cannot create " << url.toString() << ": " << component.errorString();
        return nullptr;
    }
    // The stack destroys its pages itself in remove(), so the QML engine must not own them.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    component.setInitialProperties(page, properties);
    // Sized before it completes, so its first layout is its real one.
    page->setParent(this);
    page->setParentItem(this);
    page->setSize(size());
    component.completeCreate();
    // Creation can still fail here, for instance over a required property that `properties` left
    // unset.
    if (component.isError()) {
        qmlWarning(this) << "cannot create " << url.toString() << ": " << component.errorString();
        delete page;
        return nullptr;
    }
    return page;
}

void PageStack::push(const QUrl& url, const QVariantMap& properties, bool animated)
{
    replace(depth(), url, properties, animated);
}

void PageStack::replace(int index, const QUrl& url, const QVariantMap& properties, bool animated)
{
    // start() overwrites m_removed, so the pages of a transition still running have to be
    // destroyed first.
    settle();
    QQuickItem* page = makePage(url, properties);
    if (!page)
        return;
    QQuickItem* covered = currentItem();
    // With three pages, index 1 takes off the upper two and leaves a depth of 2 with the new page;
    // index 3 takes off none.
    const auto from = m_pages.begin() + std::clamp(index, 0, depth());
    std::vector<QQuickItem*> gone(from, m_pages.end());
    m_pages.erase(from, m_pages.end());
    m_pages.push_back(page);
    page->setFocus(true);
    Q_EMIT depthChanged();
    Q_EMIT currentItemChanged();
    // The first page has nothing to slide over and appears at once.
    start(Motion::In, page, covered, std::move(gone), animated && covered);
}

void PageStack::pop(bool animated)
{
    settle();
    // The last page stays; only clear() empties the stack.
    if (m_pages.size() < 2)
        return;
    QQuickItem* popped = m_pages.back();
    m_pages.pop_back();
    m_pages.back()->setFocus(true);
    Q_EMIT depthChanged();
    Q_EMIT currentItemChanged();
    start(Motion::Out, m_pages.back(), popped, {popped}, animated);
}

void PageStack::clear()
{
    settle();
    if (m_pages.empty())
        return;
    std::vector<QQuickItem*> pages;
    pages.swap(m_pages);
    Q_EMIT depthChanged();
    Q_EMIT currentItemChanged();
    remove(pages);
}

void PageStack::settle()
{
    if (!busy())
        return;
    // Stopping by hand does not emit finished(), hence the direct call.
    m_transition.stop();
    finish();
}

void PageStack::start(Motion motion, QQuickItem* entering, QQuickItem* leaving, std::vector<QQuickItem*> removed,
                      bool animated)
{
    m_motion = motion;
    // Copied, so that a change of slideUp midway does not turn the running transition.
    m_motionSlidesUp = m_slideUp;
    m_entering = entering;
    m_leaving = leaving;
    m_removed = std::move(removed);
    if (entering)
        entering->setVisible(true);
    if (!animated) {
        finish();
        return;
    }
    place(0);
    m_transition.setDuration(m_transitionMs);
    m_transition.start();
}

void PageStack::place(double progress)
{
    const double w = width();
    const double h = height();
    // On a stack 300 wide, at progress 0.5, a page coming in stands at x 150 and the one it covers
    // at -50. A pop takes the leaving page from 0 to 300 and the one below from -100 to 0.
    const double rest = 1 - progress;
    if (m_motion == Motion::In) {
        // The new page comes in over the one it covers, which moves a third of the way aside.
        if (m_entering)
            m_entering->setPosition(m_motionSlidesUp ? QPointF(0, h * rest) : QPointF(w * rest, 0));
        if (m_leaving)
            m_leaving->setPosition(QPointF(m_motionSlidesUp ? 0 : -w / 3 * progress, 0));
    } else {
        if (m_leaving)
            m_leaving->setPosition(m_motionSlidesUp ? QPointF(0, h * progress) : QPointF(w * progress, 0));
        if (m_entering)
            m_entering->setPosition(QPointF(m_motionSlidesUp ? 0 : -w / 3 * rest, 0));
    }
}

void PageStack::finish()
{
    for (QQuickItem* page : m_pages) {
        page->setPosition({0, 0});
        page->setVisible(page == m_pages.back());
    }
    m_entering = nullptr;
    m_leaving = nullptr;
    // m_removed is emptied before the pages hear of their removal, so a handler that changes the
    // stack does not meet them there again.
    remove(std::exchange(m_removed, {}));
}

void PageStack::remove(const std::vector<QQuickItem*>& pages)
{
    for (QQuickItem* page : pages) {
        // The false keeps Qt from creating an attached object for a page that never used one.
        if (auto* attached = qobject_cast<PageStackAttached*>(qmlAttachedPropertiesObject<PageStack>(page, false)))
            Q_EMIT attached->removed();
        page->setVisible(false);
        page->setParentItem(nullptr);
        // Deferred, as the page's own handler may be what asked for the removal.
        page->deleteLater();
    }
}

void PageStack::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    for (QQuickItem* page : m_pages)
        page->setSize(newGeometry.size());
    // The positions derive from the width and height, so a resize midway has to place the moving
    // pages anew.
    if (busy())
        place(m_transition.currentValue().toDouble());
}

} // namespace diary

#include "moc_page_stack.cpp"
