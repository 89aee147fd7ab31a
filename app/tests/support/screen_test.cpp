#include "screen_test.h"

#include "navigation/navigator.h"
#include "screen_items.h"

#include <QMutex>
#include <QRegularExpression>
#include <QTest>

using diary::NavigationService;
using platform::testing::waitUntil;

namespace {

// The engine messages a screen test may see, each with why it is expected. Keep it short: a
// message that is not here fails the step it came in.
const QList<QRegularExpression>& allowedEngineMessages()
{
    static const QList<QRegularExpression> allowed = {
    };
    return allowed;
}

QtMessageHandler previousHandler = nullptr;
QMutex seenMutex;
QStringList seenMessages;

// Errors and warnings of the QML engine: its own (reported at a QML file), those of console.warn
// and console.error, its categories, and component errors that the app passes on.
bool fromEngine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QLatin1StringView category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    const QLatin1StringView file(context.file ? context.file : "");
    if (file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js")))
        return true;
    static const QRegularExpression qmlPlace(QStringLiteral(R"(\.(qml|js):\d+)"));
    return qmlPlace.match(message).hasMatch();
}

void watchEngineMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (fromEngine(type, context, message)
        && std::none_of(allowedEngineMessages().begin(), allowedEngineMessages().end(),
                        [&](const QRegularExpression& allowed) { return allowed.match(message).hasMatch(); })) {
        QMutexLocker lock(&seenMutex);
        seenMessages << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// Empty when the engine said nothing since the last call; else what it said.
QString takeEngineMessages()
{
    QMutexLocker lock(&seenMutex);
    const QStringList seen = std::exchange(seenMessages, {});
    return seen.isEmpty() ? QString() : QStringLiteral("the QML engine reported:\n") + seen.join(u'\n');
}

} // namespace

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
    // Installed here, after QtTest's own handler, which it passes every message on to.
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(watchEngineMessages);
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
    const QString said = takeEngineMessages();
    QVERIFY2(said.isEmpty(), qPrintable(said));
}

void ScreenTest::cleanupTestCase()
{
    stopping();
    m_root.close();
    const QString said = takeEngineMessages();
    QVERIFY2(said.isEmpty(), qPrintable(said));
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
    const QString said = takeEngineMessages();
    QVERIFY2(said.isEmpty(), qPrintable(said));
}

#include "moc_screen_test.cpp"
