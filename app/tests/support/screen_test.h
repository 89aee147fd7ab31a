#pragma once
#include "app_root_fixture.h"
#include "screen_items.h"

#include <QObject>
#include <QQuickItem>
#include <QQuickView>

// The base of the screen tests that start the whole app. Before the first case it starts the
// app over the fake host and waits for the first route (`home`) with no page move running;
// after the last it ends the app. Before each case it clears the host's calls; after each it
// brings the navigator back to the pages it had once the start was done and waits for the page
// stack to rest.
// A test adds its own steps through the hooks, each called before the base's matching step
// ends: a hook's failed check fails that step.
// An error or warning of the QML engine during the start, a case or the end fails that step,
// unless the base's allow-list names it.
class ScreenTest : public QObject {
    Q_OBJECT
protected:
    explicit ScreenTest(QString home = QStringLiteral("/main"), int startTimeoutMs = 10000);

    // Before the start: the host's answers and the test's doubles.
    virtual void prepareStart() {}
    // Once the first route shows; the pages it opens stay for every case.
    virtual void started() {}
    // Before the app ends.
    virtual void stopping() {}
    // Before each case, before the host's calls are cleared.
    virtual void initCase() {}
    // After each case, before the navigator goes back to its first page.
    virtual void cleanupCase() {}

    QQuickView* view() const { return m_root.view.get(); }
    QQuickItem* root() const { return m_root.view->rootObject(); }
    // An item of the window by its object name; popups live in the window's overlay, outside
    // the root item, so the search starts at the content item.
    QQuickItem* item(const QString& name) const { return findItem(m_root.view->contentItem(), name); }
    // The top page's state holder, as the page names it.
    template <typename Cubit>
    Cubit* pageCubit() const
    {
        QQuickItem* page = currentPage(root());
        return page ? qobject_cast<Cubit*>(page->property("cubit").value<QObject*>()) : nullptr;
    }
    // No page move runs.
    bool settled() const;

    AppRootFixture m_root;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

private:
    const QString m_home;
    const int m_startTimeoutMs;
    // The navigator's depth once the start was done.
    int m_startDepth = 1;
};
