/*
 * Keeps pages and dialogs together on one stack of routes and passes changes on to three parties:
 * the view through signals, the dialog layer through its model, and the registered observers. A
 * push or pop changes the stack first, then informs the view, then the observers. The future of a
 * route that was popped, replaced or removed completes after that, so code waiting for it finds
 * the new stack. Ids come from one counter and link an entry to its page, its dialog row and its
 * QML handle. QML opens routes through open and openDialog, which wrap the future in a
 * RouteHandle.
 */
#include "navigator.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>
#include <async/error_sink.h>
#include <async/spawn.h>
#include <algorithm>

namespace diary {

Navigator::Navigator(QObject* parent)
    : QObject(parent)
    , m_dialogs(new DialogLayerModel(this))
{
}

Navigator::~Navigator() = default;

Navigator& NavigationService::navigator()
{
    static Navigator* navigator = new Navigator; // lives as long as the process
    return *navigator;
}


void Navigator::setRouteTable(RouteTable table)
{
    m_routeTable = std::move(table);
}

void Navigator::addObserver(NavigatorObserver* observer)
{
    // Adding an observer twice has no effect, so it hears each event once.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Navigator::removeObserver(NavigatorObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

const Route* Navigator::topRoute() const
{
    // Points into an entry held by unique_ptr: it survives growth of the vector but not the
    // removal of that entry.
    return m_stack.empty() ? nullptr : &m_stack.back()->route;
}

QString Navigator::topRouteName() const
{
    const Route* top = topRoute();
    return top ? top->settings.nameOrEmpty() : QString();
}

std::vector<Route> Navigator::routes() const
{
    std::vector<Route> out;
    for (const auto& e : m_stack)
        out.push_back(e->route);
    return out;
}

const Route* Navigator::routeById(int id) const
{
    for (const auto& e : m_stack)
        if (e->route.id == id)
            return &e->route;
    return nullptr;
}

bool Navigator::canPop() const
{
    // The last route has nothing to go back to and stays. Dialogs count, so one over the home page
    // can be popped.
    return m_stack.size() > 1;
}

void Navigator::setHome(const RoutePage& page)
{
    // The former routes go without pop signals or didRemove calls. The view learns of the fresh
    // start from homeSet, observers from a didPush with no previous route.
    m_stack.clear();
    m_dialogs->clear();
    auto entry = std::make_unique<Entry>();
    entry->route.id = m_nextId++;
    entry->route.settings.name = QStringLiteral("/");
    entry->page = page;
    m_stack.push_back(std::move(entry));
    const Route& home = m_stack.back()->route;
    Q_EMIT homeSet(home.id, page.url, page.properties);
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didPush(home, nullptr);
}

// An unknown name throws before an id is used up. The callers run this before they touch the
// stack, so a failed push leaves it as it was. A known route whose page fails to build still
// becomes an entry.
std::unique_ptr<Navigator::Entry> Navigator::makeNamedEntry(const QString& name, QVariant arguments)
{
    const RouteDefinition* definition = m_routeTable.findRegistered(name);
    if (!definition)
        throw UnknownRouteError("Could not find a route named \"" + name.toStdString() + "\"");
    auto entry = std::make_unique<Entry>();
    entry->route.id = m_nextId++;
    entry->route.settings.name = name;
    entry->route.settings.arguments = arguments;
    // This flag also rules out the swipe: popByGesture refuses a route that has it.
    entry->route.fullscreenDialog = TransitionUtils::shouldUseSlideTransition(entry->route.settings);
    try {
        entry->page = RouteTable::buildPage(*definition, arguments);
    } catch (...) {
        // Like any failure of a screen's build: reported, and the route shows the error page.
        const auto error = std::current_exception();
        platform::reportError(error, true);
        entry->page = RouteTable::errorPage(name, QString::fromStdString(platform::describe(error)));
    }
    return entry;
}

RouteFuture Navigator::pushNamed(const QString& name, QVariant arguments)
{
    auto entry = makeNamedEntry(name, std::move(arguments));
    const Route* previous = topRoute();
    // Observers get a copy, since a slot of the signals below may change the stack and end the
    // previous route.
    const Route previousCopy = previous ? *previous : Route();
    const RouteFuture future = entry->future;
    m_stack.push_back(std::move(entry));
    const Entry& e = *m_stack.back();
    Q_EMIT pagePushed(e.route.id, e.page.url, e.page.properties, e.route.fullscreenDialog);
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didPush(e.route, previous ? &previousCopy : nullptr);
    return future;
}

RouteFuture Navigator::pushReplacementNamed(const QString& name, QVariant arguments, QVariant result)
{
    // With nothing to replace this is a plain push, and `result` is dropped because no route waits
    // for it.
    if (m_stack.empty())
        return pushNamed(name, std::move(arguments));
    auto entry = makeNamedEntry(name, std::move(arguments));
    const RouteFuture future = entry->future;
    // Keeps the old entry alive until the observers have seen its route and its future is
    // completed.
    std::unique_ptr<Entry> old = std::move(m_stack.back());
    m_stack.back() = std::move(entry);
    const Entry& e = *m_stack.back();
    // A dialog has no page in the view to swap, so its row goes and the new page is pushed above
    // the existing pages.
    if (old->route.kind == Route::Kind::dialog) {
        m_dialogs->remove(old->route.id);
        Q_EMIT pagePushed(e.route.id, e.page.url, e.page.properties, e.route.fullscreenDialog);
    } else {
        Q_EMIT pageReplaced(old->route.id, e.route.id, e.page.url, e.page.properties,
                            e.route.fullscreenDialog);
    }
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didReplace(&e.route, &old->route);
    // Last, so that code waiting for the old route finds the new stack.
    old->future.complete(std::move(result));
    return future;
}

RouteFuture Navigator::pushNamedAndRemoveUntil(const QString& name, const RoutePredicate& keep,
                                               QVariant arguments)
{
    auto entry = makeNamedEntry(name, std::move(arguments));
    const RouteFuture future = entry->future;

    // Everything above the topmost route that stays goes.
    std::size_t keptCount = m_stack.size();
    // Asks from the top down until a route is accepted. With home, list and note on the stack and
    // a predicate that accepts home, keptCount falls from 3 to 1 and list and note go. If none is
    // accepted it reaches 0 and the whole stack goes.
    while (keptCount > 0 && !keep(m_stack[keptCount - 1]->route))
        --keptCount;
    std::vector<std::unique_ptr<Entry>> removed;
    for (std::size_t i = keptCount; i < m_stack.size(); ++i)
        removed.push_back(std::move(m_stack[i]));
    // Cuts off the empty slots left by the moves; the entries themselves live on in `removed`.
    m_stack.resize(keptCount);

    // The route on top before this call. It has to be read before the new entry is pushed, or
    // topRoute() would return the new one.
    const Route* previous = removed.empty() ? topRoute() : &removed.back()->route;
    const auto isPage = [](const auto& e) { return e->route.kind == Route::Kind::page; };
    const bool pagesRemoved = std::any_of(removed.begin(), removed.end(), isPage);
    // Dialogs that stay are left out, as the view's pages do not include them: with home and a
    // dialog kept, keptCount is 2 but keptPages is 1.
    const int keptPages = static_cast<int>(std::count_if(m_stack.begin(), m_stack.end(), isPage));
    m_stack.push_back(std::move(entry));
    const Entry& e = *m_stack.back();
    for (const auto& r : removed)
        if (r->route.kind == Route::Kind::dialog)
            m_dialogs->remove(r->route.id);
    // When no page was removed, the view's pages stay as they are and a plain push is enough.
    if (pagesRemoved)
        Q_EMIT pagePushedAndRemovedUntil(keptPages, e.route.id, e.page.url, e.page.properties,
                                         e.route.fullscreenDialog);
    else
        Q_EMIT pagePushed(e.route.id, e.page.url, e.page.properties, e.route.fullscreenDialog);
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didPush(e.route, previous);
    // Reported from the top down, each with the route that lay under it. With home kept and list
    // and note removed, observers hear note over list, then list over home; had nothing been kept,
    // list would come with null.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        const Route* below = (it + 1) != removed.rend()
                                 ? &(*(it + 1))->route
                                 : (keptCount ? &m_stack[keptCount - 1]->route : nullptr);
        for (auto* o : m_observers)
            o->didRemove((*it)->route, below);
    }
    // Routes removed this way end with an empty result, since nobody chose one for them.
    for (auto& r : removed)
        r->future.complete(QVariant());
    return future;
}

RouteFuture Navigator::showDialog(const QUrl& component, const QVariantMap& properties,
                                  bool barrierDismissible)
{
    auto entry = std::make_unique<Entry>();
    // Dialogs share the pages' counter, so one id cannot mean both a page and a dialog.
    entry->route.id = m_nextId++;
    entry->route.kind = Route::Kind::dialog;
    entry->page = {component, properties};
    entry->barrierDismissible = barrierDismissible;
    const RouteFuture future = entry->future;
    const Route* previous = topRoute();
    const Route previousCopy = previous ? *previous : Route();
    m_stack.push_back(std::move(entry));
    const Entry& e = *m_stack.back();
    // No pagePushed here: dialogs are drawn from this model, and the pages under them do not
    // change.
    m_dialogs->append({e.route.id, e.page.url, e.page.properties, barrierDismissible});
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didPush(e.route, previous ? &previousCopy : nullptr);
    return future;
}

bool Navigator::pop(QVariant result)
{
    if (!canPop())
        return false;
    // Holds the entry past its removal, because the signal, the observers and the future below
    // still need it.
    std::unique_ptr<Entry> popped = std::move(m_stack.back());
    m_stack.pop_back();
    if (popped->route.kind == Route::Kind::dialog)
        m_dialogs->remove(popped->route.id);
    else
        Q_EMIT pagePopped(popped->route.id, popped->route.fullscreenDialog);
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didPop(popped->route, topRoute());
    popped->future.complete(std::move(result));
    return true;
}

bool Navigator::closeDialog(int routeId, const QVariant& result)
{
    const auto it = std::find_if(m_stack.begin(), m_stack.end(), [routeId](const auto& e) {
        return e->route.id == routeId && e->route.kind == Route::Kind::dialog;
    });
    if (it == m_stack.end())
        return false;
    // On top this is an ordinary pop, and observers hear didPop; further down the dialog is taken
    // out of the middle and they hear didRemove.
    if (std::next(it) == m_stack.end())
        return pop(result);
    // A page opened over the dialog meanwhile (a link, a notification) is not the dialog's.
    const Route* below = it != m_stack.begin() ? &(*std::prev(it))->route : nullptr;
    std::unique_ptr<Entry> closed = std::move(*it);
    // Erasing shifts the pointers in the vector, not the entries, so `below` still points to its
    // route.
    m_stack.erase(it);
    m_dialogs->remove(closed->route.id);
    Q_EMIT stackChanged();
    for (auto* o : m_observers)
        o->didRemove(closed->route, below);
    closed->future.complete(result);
    return true;
}

bool Navigator::closeTopDialog(QVariant result)
{
    // Searches downwards, so a dialog with pages opened over it is found too.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if ((*it)->route.kind == Route::Kind::dialog)
            return closeDialog((*it)->route.id, std::move(result));
    return false;
}

void Navigator::back(const QVariant& result)
{
    pop(result);
}

void Navigator::setBackHandler(int routeId, std::function<void()> handler)
{
    // An id not on the stack is ignored. An empty function takes the handler away again, and
    // leaveTopPage then goes back to a plain pop.
    for (auto& e : m_stack)
        if (e->route.id == routeId)
            e->backHandler = std::move(handler);
}

int Navigator::topRouteId() const
{
    const Route* top = topRoute();
    return top ? top->id : 0;
}

bool Navigator::popByGesture()
{
    const Route* top = topRoute();
    // The swipe works on ordinary pages only and does nothing while a dialog is on top.
    if (!top || top->kind != Route::Kind::page || top->fullscreenDialog)
        return false;
    return leaveTopPage();
}

// The stack must not be empty, which both callers check through topRoute(). A back handler takes
// over completely: the call counts as handled whether or not the route leaves, and this holds for
// the last route too, which pop would refuse.
bool Navigator::leaveTopPage()
{
    if (m_stack.back()->backHandler) {
        const auto handler = m_stack.back()->backHandler; // it may replace the route
        handler();
        return true;
    }
    return canPop() && pop();
}

bool Navigator::handleBack()
{
    const Route* top = topRoute();
    if (!top)
        return false;
    // The barrierDismissible flag is not asked here, so back also closes a dialog that
    // dismissDialog would keep.
    if (top->kind == Route::Kind::dialog)
        return pop();
    // Unlike the swipe, the system back also leaves a full-screen dialog, as its close icon does.
    return leaveTopPage();
}

void Navigator::dismissDialog(int routeId)
{
    for (const auto& e : m_stack)
        if (e->route.id == routeId && e->route.kind == Route::Kind::dialog && e->barrierDismissible) {
            // The loop has to end after this, as closing erases from the vector it walks.
            closeDialog(routeId);
            return;
        }
}

// Reports the failure and returns the error page's url and properties for the caller to show. The
// entry keeps its id, place and future; its page alone is exchanged. For a route that has left the
// stack, the error page is still returned, with an empty name.
QVariantMap Navigator::pageLoadFailed(int routeId, const QString& message)
{
    const auto it = std::find_if(m_stack.begin(), m_stack.end(),
                                 [routeId](const auto& e) { return e->route.id == routeId; });
    const QString name = it != m_stack.end() ? (*it)->route.settings.nameOrEmpty() : QString();
    const std::string what = "The page of \"" + name.toStdString() + "\" did not load: " + message.toStdString();
    platform::reportError(std::make_exception_ptr(RoutePageError(what)), true);
    const RoutePage page = RouteTable::errorPage(name, message);
    if (it != m_stack.end())
        (*it)->page = page;
    return {{QStringLiteral("url"), page.url}, {QStringLiteral("properties"), page.properties}};
}

namespace {
// The QPointer lets the handle be destroyed while its route is still open: it is null by the time
// the result arrives, and the result is dropped.
QCoro::Task<void> follow(QPointer<RouteHandle> handle, RouteFuture future,
                         std::function<void(RouteHandle*, QVariant)> done)
{
    QVariant result = co_await future;
    if (handle)
        done(handle, std::move(result));
}
} // namespace

RouteHandle::RouteHandle(int routeId, RouteFuture future)
    : m_routeId(routeId)
{
    platform::spawn(follow(this, std::move(future), [](RouteHandle* h, QVariant result) {
        // State is stored before the signal, so a slot that reads the handle finds it completed.
        h->m_completed = true;
        h->m_result = std::move(result);
        Q_EMIT h->finished(h->m_result);
    }));
}

RouteHandle* Navigator::open(const QString& name, const QVariant& arguments)
{
    try {
        RouteFuture future = pushNamed(name, arguments);
        auto* handle = new RouteHandle(m_stack.back()->route.id, std::move(future));
        QJSEngine::setObjectOwnership(handle, QJSEngine::JavaScriptOwnership);
        return handle;
    } catch (...) {
        // QML gets null instead of an exception, for example for an unknown route name.
        platform::reportError(std::current_exception(), true);
        return nullptr;
    }
}

RouteHandle* Navigator::openDialog(const QUrl& component, const QVariantMap& properties)
{
    RouteFuture future = showDialog(component, properties);
    auto* handle = new RouteHandle(m_stack.back()->route.id, std::move(future));
    // The script engine may collect the handle once QML lets go of it. That does not close the
    // dialog, as the handle merely follows its future.
    QJSEngine::setObjectOwnership(handle, QJSEngine::JavaScriptOwnership);
    return handle;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*)
{
    Navigator* object = &NavigationService::navigator();
    // The navigator outlives the engine, which must therefore not delete it.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace diary

#include "moc_navigator.cpp"
