#include "screen_test.h"

#include "navigation/navigator.h"
#include "screen_items.h"

#include <QTest>

using diary::NavigationService;
using platform::testing::waitUntil;

ScreenTest::ScreenTest(QString home, int startTimeoutMs)
    : m_home(std::move(home))
    , m_startTimeoutMs(startTimeoutMs)
{
}

bool ScreenTest::settled() const
{
    QQuickItem* stack = findItem(root(), QStringLiteral("pageStack"));
    return stack && !stack->property("busy").toBool();
}

void ScreenTest::initTestCase()
{
    prepareStart();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_root.open());
    // Page moves take a frame instead of their 350 ms: the screens are under test here, the
    // move itself in the page stack's own test.
    if (QQuickItem* stack = findItem(root(), QStringLiteral("pageStack")))
        stack->setProperty("transitionMs", 1);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == m_home && settled(); },
                      m_startTimeoutMs));
    started();
    m_startDepth = NavigationService::navigator().depth();
}

void ScreenTest::cleanupTestCase()
{
    stopping();
    m_root.close();
}

void ScreenTest::init()
{
    initCase();
    if (QTest::currentTestFailed())
        return;
    m_root.host.clearCalls();
}

void ScreenTest::cleanup()
{
    cleanupCase();
    auto& navigator = NavigationService::navigator();
    while (navigator.depth() > m_startDepth)
        navigator.pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

#include "moc_screen_test.cpp"
