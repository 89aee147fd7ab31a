#pragma once
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QQuickItem>
#include <QUrl>
#include <QVariantAnimation>
#include <QVariantMap>
#include <vector>
#include <QtQml/qqml.h>

namespace diary {

// What a page on the stack hears of it (PageStack.onRemoved in QML).
class PageStackAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;

Q_SIGNALS:
    // The page left the stack (popped, replaced or cleared); it is destroyed right after.
    void removed();
};

// The navigator's pages, one above the other, each sized to the stack. A page pushed slides in
// from the right over the one below (or up from the bottom when `slideUp` is set, for full-screen
// dialogs); a page popped slides back out the same way. A page fully covered is hidden.
// Hand-made rather than Qt Quick's StackView: that one's module costs the start a plugin load.
class PageStack : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QQuickItem* currentItem READ currentItem NOTIFY currentItemChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool slideUp MEMBER m_slideUp NOTIFY slideUpChanged)
    Q_PROPERTY(int transitionMs MEMBER m_transitionMs NOTIFY transitionMsChanged)
    // Here rather than with its registration: Qt takes a registered type's attached object
    // from the type itself.
    QML_ATTACHED(diary::PageStackAttached)

public:
    explicit PageStack(QQuickItem* parent = nullptr);
    ~PageStack() override;

    int depth() const { return int(m_pages.size()); }
    QQuickItem* currentItem() const { return m_pages.empty() ? nullptr : m_pages.back(); }
    bool busy() const { return m_transition.state() == QAbstractAnimation::Running; }

    Q_INVOKABLE QQuickItem* get(int index) const;
    // Each makes the page of `url` with `properties` (its required ones included); a page that
    // cannot be made leaves the stack as it was.
    Q_INVOKABLE void push(const QUrl& url, const QVariantMap& properties, bool animated = true);
    // The pages from `index` up give way to the new page (the top one alone: depth - 1; none,
    // as a push: depth).
    Q_INVOKABLE void replace(int index, const QUrl& url, const QVariantMap& properties, bool animated = true);
    Q_INVOKABLE void pop(bool animated = true);
    Q_INVOKABLE void clear();

    static PageStackAttached* qmlAttachedProperties(QObject* page);

Q_SIGNALS:
    void depthChanged();
    void currentItemChanged();
    void busyChanged();
    void slideUpChanged();
    void transitionMsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    enum class Motion { In, Out };
    QQuickItem* makePage(const QUrl& url, const QVariantMap& properties);
    // Moves the pages for the transition's progress (0 to 1).
    void place(double progress);
    void start(Motion motion, QQuickItem* entering, QQuickItem* leaving, std::vector<QQuickItem*> removed,
               bool animated);
    void finish();
    // Ends a running transition at once, so the next change starts from a settled stack.
    void settle();
    void remove(const std::vector<QQuickItem*>& pages);

    std::vector<QQuickItem*> m_pages;
    bool m_slideUp = false;
    int m_transitionMs = 350;

    // The running transition.
    QVariantAnimation m_transition;
    Motion m_motion = Motion::In;
    bool m_motionSlidesUp = false;
    QPointer<QQuickItem> m_entering;
    QPointer<QQuickItem> m_leaving;
    std::vector<QQuickItem*> m_removed; // off the stack; destroyed when the transition ends
};

} // namespace diary
