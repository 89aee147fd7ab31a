#pragma once
#include "dialog_layer_model.h"
#include "navigator_observer.h"
#include "routes/route_future.h"
#include "route_table.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;
class QJSValue;

namespace diary {

class RouteHandle;

// The app's one navigator. It keeps the stack of routes, tells its observers of every change
// and asks its view (a page stack with a dialog layer over it) to show the change. Each push
// gives a RouteFuture that completes when the route leaves the stack.
class Navigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString topRouteName READ topRouteName NOTIFY stackChanged)
    // The dialogs over the pages, for the view's dialog layer.
    Q_PROPERTY(QAbstractItemModel* dialogs READ dialogs CONSTANT)
public:
    // The one the app root built; QML never makes a second.
    static Navigator* create(QQmlEngine*, QJSEngine*);
    // Decides whether a route stays when pushing with remove-until.
    using RoutePredicate = std::function<bool(const Route&)>;

    explicit Navigator(QObject* parent = nullptr);
    ~Navigator() override;

    // The named routes it opens: the app hands over its table at start-up.
    void setRouteTable(RouteTable table);

    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    // Empties the stack (without telling anyone) and shows `page` as the home route "/".
    void setHome(const RoutePage& page);

    // Throws UnknownRouteError for a name that is not in the route table.
    RouteFuture pushNamed(const QString& name, QVariant arguments = {});
    // The top route completes with `result` and the new one takes its place.
    RouteFuture pushReplacementNamed(const QString& name, QVariant arguments = {}, QVariant result = {});
    // Pushes, then removes every route above the topmost one that `keep` accepts (all of
    // them when none does). The removed routes complete with none.
    RouteFuture pushNamedAndRemoveUntil(const QString& name, const RoutePredicate& keep,
                                        QVariant arguments = {});
    // A dialog as an unnamed route over the current page; completes when it is closed.
    RouteFuture showDialog(const QUrl& component, const QVariantMap& properties = {},
                           bool barrierDismissible = true);

    // Pops the top route with `result`; false when only the home route is left.
    bool pop(QVariant result = {});
    // Closes the dialog of `routeId` with `result`, wherever it is on the stack: pages opened
    // above it meanwhile stay. False when no such dialog is open.
    Q_INVOKABLE bool closeDialog(int routeId, const QVariant& result = {});
    // The topmost dialog, never a page above it; false when no dialog is open.
    bool closeTopDialog(QVariant result = {});
    Q_INVOKABLE bool canPop() const;

    int depth() const { return static_cast<int>(m_stack.size()); }
    QString topRouteName() const;
    std::vector<Route> routes() const;
    // The route that holds a page of the view, if it is still on the stack.
    const Route* routeById(int id) const;
    QAbstractItemModel* dialogs() const { return m_dialogs; }

    // A page that decides itself how it leaves: while the page is on top, the system back and
    // the back-swipe call `handler` instead of popping. The handler is dropped with the route.
    void setBackHandler(int routeId, std::function<void()> handler);
    // The id of the top route, 0 when the stack is empty.
    int topRouteId() const;

    // For QML: push and follow the result through the returned handle.
    Q_INVOKABLE diary::RouteHandle* open(const QString& name, const QVariant& arguments = {});
    Q_INVOKABLE diary::RouteHandle* openDialog(const QUrl& component, const QVariantMap& properties = {});
    Q_INVOKABLE void back(const QVariant& result = {});
    // The back-swipe: pops a page route unless it is a full-screen dialog, or hands the attempt
    // to the page's back handler when it has one (true then).
    Q_INVOKABLE bool popByGesture();
    // The system back (Esc): closes the top dialog without a value, else leaves the top page
    // as its back icon does (full-screen dialogs too). False when nothing was popped.
    Q_INVOKABLE bool handleBack();
    // A tap on the barrier of a dismissible dialog (whatever opened above it meanwhile).
    Q_INVOKABLE void dismissDialog(int routeId);
    // The view could not load the page of `routeId`: the failure is reported and the route
    // shows the error page instead, which this returns as {"url", "properties"}.
    Q_INVOKABLE QVariantMap pageLoadFailed(int routeId, const QString& message);

Q_SIGNALS:
    // For the view. Pages are shown on the page stack, dialogs in the layer above it.
    void pagePushed(int routeId, const QUrl& url, const QVariantMap& properties, bool fullscreenDialog);
    void pagePopped(int routeId, bool fullscreenDialog);
    void pageReplaced(int oldRouteId, int routeId, const QUrl& url, const QVariantMap& properties,
                      bool fullscreenDialog);
    // Shows a page in place of the pages above the lowest `keptPageCount` ones (0: in place of
    // them all). A remove-until that drops no page is a plain push.
    void pagePushedAndRemovedUntil(int keptPageCount, int routeId, const QUrl& url,
                                   const QVariantMap& properties, bool fullscreenDialog);
    void homeSet(int routeId, const QUrl& url, const QVariantMap& properties);
    void stackChanged();

private:
    struct Entry {
        Route route;
        RouteFuture future;
        RoutePage page;
        bool barrierDismissible = true;
        std::function<void()> backHandler;
    };

    std::unique_ptr<Entry> makeNamedEntry(const QString& name, QVariant arguments);
    const Route* topRoute() const;
    // The top page's back handler, else a pop when there is a page below.
    bool leaveTopPage();

    RouteTable m_routeTable;
    std::vector<std::unique_ptr<Entry>> m_stack;
    std::vector<NavigatorObserver*> m_observers;
    DialogLayerModel* m_dialogs;
    int m_nextId = 1;
};

// QML's Navigator: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct NavigatorSingleton {
    Q_GADGET
    QML_FOREIGN(diary::Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
public:
    static Navigator* create(QQmlEngine* engine, QJSEngine* js)
    {
        return Navigator::create(engine, js);
    }
};

// Follows one pushed route for QML.
class RouteHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by Navigator")
    Q_PROPERTY(int routeId READ routeId CONSTANT)
    Q_PROPERTY(bool completed READ completed NOTIFY finished)
    Q_PROPERTY(QVariant result READ result NOTIFY finished)
public:
    RouteHandle(int routeId, RouteFuture future);

    int routeId() const { return m_routeId; }
    bool completed() const { return m_completed; }
    const QVariant& result() const { return m_result; }

Q_SIGNALS:
    void finished(const QVariant& result);

private:
    int m_routeId;
    bool m_completed = false;
    QVariant m_result;
};

// Reaches the app's navigator from code without a view.
struct NavigationService {
    static Navigator& navigator();
};


} // namespace diary
