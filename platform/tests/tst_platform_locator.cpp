// The service locator and ListenerList.
#include "listeners/listener_list.h"
#include "locator/service_locator.h"

#include <QTest>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct Base {
    virtual ~Base() = default;
    virtual std::string name() const { return "base"; }
};
// Counts as a base only because it has virtual functions and data of its own, which gives it room
// in front of Base. The 7 is read back through a Derived pointer to show that the pointer still
// leads to the right place.
struct Other {
    virtual ~Other() = default;
    int otherValue = 7;
};
// Other first, so that Base is not at offset 0 of Derived.
struct Derived : Other, Base {
    std::string name() const override { return "derived"; }
};
// Each default construction takes the next number from the static count, so two objects made that
// way have different ids. The count is not set back between tests, so ids may be compared with
// each other but not with fixed numbers.
struct Counter {
    static inline int made = 0;
    Counter() { id = ++made; }
    int id = 0;
};
// No test registers this type, so looking it up has to fail. Its name matters too, since one test
// searches for it in the error's text.
struct Unregistered {};

// A receiver of notifications that records what it saw in a shared log.
struct Receiver {
    QString tag;
    // Borrowed, not owned: the log must outlive the receiver and must be set before a notification
    // arrives, since both handlers dereference it unchecked.
    QStringList* log = nullptr;
    void onValue(int v) { *log << QStringLiteral("%1:%2").arg(tag).arg(v); }
    // The "-other" in the text is what lets a test tell which of the two members was called for
    // the same tag and value.
    void onOther(int v) { *log << QStringLiteral("%1-other:%2").arg(tag).arg(v); }
};

} // namespace

// Qt Test runs the private slots in the order declared here, with init() before each test. The
// locator is shared by the whole process, so the first group depends on that reset. The listener
// tests build their lists as locals and share nothing.
class TestLocator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanupTestCase();

    // service locator
    void singletonIsTheSameObject();
    void factoryMakesNewObjectPerLookup();
    void oneObjectUnderTwoTypes();
    void unregisteredLookupThrows();
    void registrationOrder();
    void reRegisteringReplaces();
    void resetForgetsEverything();

    // listeners
    void noDuplicates();
    void sameMemberOfTwoReceivers();
    void twoMembersOfOneReceiver();
    void tokenIds();
    void removal();
    void removalOfMissingOne();
    void orderOfAdding();
    void addingDuringNotifyFails();
    void removingAnotherDuringNotifyFails();
    void removingItselfAsLastFails();
    void removingItselfAsOnlyOneFails();
    void noChangeDuringNotifyIsFine();
    void notifyOfEmptyList();
};

// Without this, a registration made by one test would still be there in the next.
// registrationOrder() and unregisteredLookupThrows() both check for the absence of something first
// and would then depend on the order of the tests.
void TestLocator::init() { ServiceLocator::instance().reset(); }

// init() runs only before a test, so nothing else would release what the last locator test left
// registered.
void TestLocator::cleanupTestCase() { ServiceLocator::instance().reset(); }

// ---- service locator -------------------------------------------------------------

void TestLocator::singletonIsTheSameObject()
{
    auto& locator = ServiceLocator::instance();
    QCOMPARE(&locator, &ServiceLocator::instance());
    auto object = std::make_shared<Counter>();
    // The key type is deduced from the pointer here: a shared_ptr<Counter> registers under
    // Counter, the type asked for below.
    locator.registerSingleton(object);
    QVERIFY(locator.isRegistered<Counter>());
    const auto first = locator.get<Counter>();
    const auto second = locator.get<Counter>();
    QCOMPARE(first.get(), object.get());
    QCOMPARE(second.get(), object.get());
    QCOMPARE(first->id, object->id);
}

void TestLocator::factoryMakesNewObjectPerLookup()
{
    auto& locator = ServiceLocator::instance();
    // The factory holds a reference to this local and stays registered after the function returns,
    // until the next reset. Nothing may look up Counter between the two.
    int calls = 0;
    locator.registerFactory<Counter>([&calls] {
        ++calls;
        return std::make_shared<Counter>();
    });
    QCOMPARE(calls, 0); // nothing is made at registration
    const auto a = locator.get<Counter>();
    const auto b = locator.get<Counter>();
    QCOMPARE(calls, 2);
    QVERIFY(a);
    QVERIFY(b);
    // Both objects are still held at this point, so the second cannot have been given the freed
    // address of the first. Different addresses therefore mean different objects.
    QVERIFY(a.get() != b.get());
    QVERIFY(a->id != b->id);
}

void TestLocator::oneObjectUnderTwoTypes()
{
    auto& locator = ServiceLocator::instance();
    auto object = std::make_shared<Derived>();
    locator.registerSingleton<Derived>(object);
    // The explicit type argument chooses the key. The shared_ptr<Derived> is converted to
    // shared_ptr<Base> on the way in, which moves the pointer to the Base part while sharing the
    // same ownership.
    locator.registerSingleton<Base>(object);

    const auto asDerived = locator.get<Derived>();
    const auto asBase = locator.get<Base>();
    QCOMPARE(asDerived.get(), object.get());
    // The cast moves the address past the Other part. A registry that kept the Derived address and
    // handed it back as a Base would return a pointer to the Other part and fail here.
    QCOMPARE(asBase.get(), static_cast<Base*>(object.get()));
    QCOMPARE(asBase.get(), static_cast<Base*>(asDerived.get()));
    QCOMPARE(asBase->name(), std::string("derived"));
    QCOMPARE(asDerived->otherValue, 7);
    // One object: three owners now, the test's and the two lookups (plus the registry).
    QVERIFY(object.use_count() >= 4);
    // Lookup goes by the exact type of registration. Derived also inherits Other, but nothing was
    // registered under Other, so the base class alone does not count.
    QVERIFY(!locator.isRegistered<Other>());
}

void TestLocator::unregisteredLookupThrows()
{
    auto& locator = ServiceLocator::instance();
    QVERIFY(!locator.isRegistered<Unregistered>());
    QVERIFY_THROWS_EXCEPTION(UnregisteredServiceError, locator.get<Unregistered>());
    // The check above has already shown that the call throws. This second call is there to get
    // hold of the error object and look at its text and stack trace.
    try {
        locator.get<Unregistered>();
    } catch (const UnregisteredServiceError& e) {
        // A substring is enough, because the text may carry the type's name in the form the
        // compiler gives it, with a namespace around it.
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("Unregistered")));
        QVERIFY(!e.stackTrace().empty());
    }
    // It is one of our errors, so callers may catch the family.
    QVERIFY_THROWS_EXCEPTION(Exception, locator.get<Unregistered>());
    // Registering another type does not help.
    locator.registerSingleton(std::make_shared<Counter>());
    QVERIFY_THROWS_EXCEPTION(UnregisteredServiceError, locator.get<Unregistered>());
}

void TestLocator::registrationOrder()
{
    auto& locator = ServiceLocator::instance();
    QVERIFY(locator.registrationOrder().empty());
    auto object = std::make_shared<Derived>();
    // The second argument is a label, and registrationOrder() gives back these labels rather than
    // the types.
    locator.registerSingleton<Derived>(object, "derived");
    locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); }, "counter");
    locator.registerSingleton<Base>(object, "base");
    locator.registerSingleton(std::make_shared<Other>());
    // Other is registered without a label and so appears under its typeid name. That text differs
    // between compilers, so the expected value is built from the same expression instead of being
    // written out.
    const std::vector<std::string> expected{"derived", "counter", "base", typeid(Other).name()};
    QCOMPARE(locator.registrationOrder(), expected);
    // Lookups do not change it.
    locator.get<Counter>();
    // Counter comes from a factory and Base from a singleton, so both ways of looking up are shown
    // to leave the order alone.
    locator.get<Base>();
    QCOMPARE(locator.registrationOrder(), expected);
}

void TestLocator::reRegisteringReplaces()
{
    auto& locator = ServiceLocator::instance();
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    locator.registerSingleton(first);
    locator.registerSingleton(second);
    // The later registration wins without an error. `first` is still alive here, so the two
    // addresses cannot coincide by chance.
    QCOMPARE(locator.get<Counter>().get(), second.get());
    // A factory takes the place of a singleton.
    locator.registerFactory<Counter>([] { return std::make_shared<Counter>(); });
    // `second` still owns its object, so the new Counter must have another address. Equal pointers
    // would mean that the old singleton was still answering.
    QVERIFY(locator.get<Counter>().get() != second.get());
}

void TestLocator::resetForgetsEverything()
{
    auto& locator = ServiceLocator::instance();
    // A weak pointer sees whether the object lives without keeping it alive. Once the inner block
    // ends, the registry is the only owner left.
    std::weak_ptr<Counter> watch;
    {
        auto object = std::make_shared<Counter>();
        watch = object;
        locator.registerSingleton(object, "counter");
    }
    QVERIFY(!watch.expired()); // the registry keeps it alive
    locator.reset();
    QVERIFY(watch.expired());
    QVERIFY(!locator.isRegistered<Counter>());
    QVERIFY(locator.registrationOrder().empty());
    QVERIFY_THROWS_EXCEPTION(UnregisteredServiceError, locator.get<Counter>());
}

// ---- listeners -------------------------------------------------------------------

void TestLocator::noDuplicates()
{
    QStringList log;
    Receiver r{QStringLiteral("r"), &log};
    ListenerList<int> list;
    QVERIFY(list.add(&r, &Receiver::onValue));
    // A refused add returns false and leaves the list as it was. It does not replace the entry or
    // move it.
    QVERIFY(!list.add(&r, &Receiver::onValue));
    QCOMPARE(list.size(), 1);
    // An id built from the receiver and the member equals the one that add() made from the same
    // pair, so a caller need not keep the id in order to ask or remove.
    QVERIFY(list.contains(ListenerId::of(&r, &Receiver::onValue)));
    list.notify(1);
    QCOMPARE(log, QStringList{QStringLiteral("r:1")});
}

void TestLocator::sameMemberOfTwoReceivers()
{
    QStringList log;
    Receiver a{QStringLiteral("a"), &log};
    Receiver b{QStringLiteral("b"), &log};
    ListenerList<int> list;
    QVERIFY(list.add(&a, &Receiver::onValue));
    // The receiver's address is part of the identity. If the member alone decided, this add would
    // be refused and "b:2" would be missing.
    QVERIFY(list.add(&b, &Receiver::onValue));
    list.notify(2);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its comma and pass the macro too many arguments.
    QCOMPARE(log, (QStringList{QStringLiteral("a:2"), QStringLiteral("b:2")}));
}

void TestLocator::twoMembersOfOneReceiver()
{
    QStringList log;
    Receiver a{QStringLiteral("a"), &log};
    ListenerList<int> list;
    QVERIFY(list.add(&a, &Receiver::onValue));
    QVERIFY(list.add(&a, &Receiver::onOther));
    QVERIFY(!(ListenerId::of(&a, &Receiver::onValue) == ListenerId::of(&a, &Receiver::onOther)));
    list.notify(3);
    QCOMPARE(log, (QStringList{QStringLiteral("a:3"), QStringLiteral("a-other:3")}));
}

void TestLocator::tokenIds()
{
    // Only the address of this variable goes into the tokens. Its value plays no part, so any
    // object that lives long enough would do as an owner.
    int owner = 0;
    int calls = 0;
    ListenerList<> list;
    QVERIFY(list.add(ListenerId::token(&owner, "refresh"), [&] { ++calls; }));
    QVERIFY(!list.add(ListenerId::token(&owner, "refresh"), [&] { calls += 100; }));
    QVERIFY(list.add(ListenerId::token(&owner, "other"), [&] { calls += 10; }));
    int otherOwner = 0;
    QVERIFY(list.add(ListenerId::token(&otherOwner, "refresh"), [&] { calls += 1000; }));
    list.notify();
    // The three accepted listeners add 1, 10 and 1000. Had the refused duplicate been stored as
    // well, its 100 would make this 1111.
    QCOMPARE(calls, 1011);
    QVERIFY(list.remove(ListenerId::token(&owner, "refresh")));
    list.notify();
    // With the first listener gone, the second round adds 10 + 1000 = 1010, which gives 2021 in
    // total. The other two tokens share either the owner or the text with the removed one, and
    // both must survive.
    QCOMPARE(calls, 1011 + 1010);
}

void TestLocator::removal()
{
    QStringList log;
    Receiver a{QStringLiteral("a"), &log};
    Receiver b{QStringLiteral("b"), &log};
    ListenerList<int> list;
    list.add(&a, &Receiver::onValue);
    list.add(&b, &Receiver::onValue);
    QVERIFY(list.remove(&a, &Receiver::onValue));
    QCOMPARE(list.size(), 1);
    QVERIFY(!list.contains(ListenerId::of(&a, &Receiver::onValue)));
    list.notify(4);
    QCOMPARE(log, QStringList{QStringLiteral("b:4")});
    QVERIFY(list.remove(&b, &Receiver::onValue));
    QVERIFY(list.isEmpty());
    list.notify(5);
    // The log still holds only "b:4", so the notification with 5 reached nobody.
    QCOMPARE(log.size(), 1);
    // Once removed, it may be added again, at the end.
    QVERIFY(list.add(&a, &Receiver::onValue));
    list.notify(6);
    QCOMPARE(log.last(), QStringLiteral("a:6"));
}

void TestLocator::removalOfMissingOne()
{
    QStringList log;
    Receiver a{QStringLiteral("a"), &log};
    Receiver b{QStringLiteral("b"), &log};
    ListenerList<int> list;
    QVERIFY(!list.remove(&a, &Receiver::onValue)); // empty list
    list.add(&a, &Receiver::onValue);
    QVERIFY(!list.remove(&b, &Receiver::onValue));
    QVERIFY(!list.remove(&a, &Receiver::onOther));
    // A token made from the receiver's address and the member's name as text is a different id
    // from the one made from the member pointer.
    QVERIFY(!list.remove(ListenerId::token(&a, "onValue")));
    QCOMPARE(list.size(), 1);
    list.notify(7);
    QCOMPARE(log, QStringList{QStringLiteral("a:7")});
}

void TestLocator::orderOfAdding()
{
    QStringList log;
    std::vector<Receiver> receivers;
    for (const char* tag : {"c", "a", "d", "b"})
        receivers.push_back(Receiver{QString::fromLatin1(tag), &log});
    ListenerList<int> list;
    // Ids and calls use the addresses of the vector's elements, so adding starts only after the
    // vector is complete. A later push_back could move the elements and leave the list with
    // dangling pointers.
    for (auto& r : receivers)
        list.add(&r, &Receiver::onValue);
    list.add(ListenerId::token(&list, "last"), [&](int v) { log << QStringLiteral("token:%1").arg(v); });
    list.notify(8);
    QCOMPARE(log, (QStringList{"c:8", "a:8", "d:8", "b:8", "token:8"}));
    // Removing from the middle keeps the others' order.
    list.remove(&receivers[2], &Receiver::onValue);
    log.clear();
    list.notify(9);
    QCOMPARE(log, (QStringList{"c:9", "a:9", "b:9", "token:9"}));
}

void TestLocator::addingDuringNotifyFails()
{
    QStringList log;
    ListenerList<int> list;
    int owner = 0;
    list.add(ListenerId::token(&owner, "first"), [&](int) {
        log << "first";
        list.add(ListenerId::token(&owner, "added"), [&](int) { log << "added"; });
    });
    list.add(ListenerId::token(&owner, "second"), [&](int) { log << "second"; });
    QVERIFY_THROWS_EXCEPTION(ConcurrentModificationError, list.notify(1));
    // The walk stopped at the first step after the change.
    QCOMPARE(log, QStringList{"first"});
    // The failed notification does not undo the change: "first", "second" and "added" are all in
    // the list, although "added" was never called.
    QCOMPARE(list.size(), 3);

    // Adding as the last listener fails as well: the check runs after the last step too.
    ListenerList<int> tail;
    QStringList tailLog;
    tail.add(ListenerId::token(&owner, "a"), [&](int) { tailLog << "a"; });
    tail.add(ListenerId::token(&owner, "b"), [&](int) {
        tailLog << "b";
        // Adding "c" makes the list longer while the last step is running. Its text must not show
        // up in the log, so the walk may not simply carry on to it.
        tail.add(ListenerId::token(&owner, "c"), [&](int) { tailLog << "c"; });
    });
    QVERIFY_THROWS_EXCEPTION(ConcurrentModificationError, tail.notify(1));
    QCOMPARE(tailLog, (QStringList{"a", "b"}));
}

void TestLocator::removingAnotherDuringNotifyFails()
{
    QStringList log;
    Receiver target{QStringLiteral("target"), &log};
    ListenerList<int> list;
    int owner = 0;
    list.add(ListenerId::token(&owner, "remover"), [&](int) {
        log << "remover";
        list.remove(&target, &Receiver::onValue);
    });
    list.add(&target, &Receiver::onValue);
    QVERIFY_THROWS_EXCEPTION(ConcurrentModificationError, list.notify(1));
    // The target was due next and is already gone, so it must not be called with this value.
    QCOMPARE(log, QStringList{"remover"});
    QCOMPARE(list.size(), 1);
}

void TestLocator::removingItselfAsLastFails()
{
    QStringList log;
    ListenerList<int> list;
    int owner = 0;
    list.add(ListenerId::token(&owner, "a"), [&](int) { log << "a"; });
    list.add(ListenerId::token(&owner, "b"), [&](int) { log << "b"; });
    // The id is made before the listener because the listener needs it to remove itself.
    const ListenerId self = ListenerId::token(&owner, "self");
    list.add(self, [&, self](int) {
        log << "self";
        list.remove(self);
    });
    QVERIFY_THROWS_EXCEPTION(ConcurrentModificationError, list.notify(1));
    // Everyone ran; the failure comes from the check after the last step.
    QCOMPARE(log, (QStringList{"a", "b", "self"}));
    // The removal stands although notify() threw: "a" and "b" remain.
    QCOMPARE(list.size(), 2);
    // The list is usable afterwards.
    log.clear();
    list.notify(2);
    QCOMPARE(log, (QStringList{"a", "b"}));
}

void TestLocator::removingItselfAsOnlyOneFails()
{
    ListenerList<> list;
    int owner = 0;
    int calls = 0;
    const ListenerId self = ListenerId::token(&owner, "once");
    list.add(self, [&, self] {
        ++calls;
        list.remove(self);
    });
    QVERIFY_THROWS_EXCEPTION(ConcurrentModificationError, list.notify());
    // One call and then the exception: the list is empty by the time the check runs, and that must
    // not be taken for a normal end of the walk.
    QCOMPARE(calls, 1);
    QVERIFY(list.isEmpty());
}

void TestLocator::noChangeDuringNotifyIsFine()
{
    QStringList log;
    Receiver a{QStringLiteral("a"), &log};
    ListenerList<int> list;
    list.add(&a, &Receiver::onValue);
    int owner = 0;
    list.add(ListenerId::token(&owner, "idle"), [&](int) {
        // Neither adds a duplicate nor removes a missing one: the list is unchanged.
        QVERIFY(!list.add(&a, &Receiver::onValue));
        // Only a real change may count as one, not the mere call. A failed QVERIFY in here leaves
        // the lambda only, and then "idle" is missing from the log below.
        QVERIFY(!list.remove(ListenerId::token(&owner, "missing")));
        log << "idle";
    });
    list.notify(1);
    QCOMPARE(log, (QStringList{"a:1", "idle"}));
}

void TestLocator::notifyOfEmptyList()
{
    ListenerList<int> list;
    list.notify(1); // nothing to do, nothing thrown
    QVERIFY(list.isEmpty());
}

// Supplies main() with a QCoreApplication and no GUI. The moc include after it is needed because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestLocator)
#include "tst_platform_locator.moc"
