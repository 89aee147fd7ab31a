// The method codec, the messenger and MethodChannel against the FakeHost.
#include "async/completer.h"
#include "async/error_sink.h"
#include "channels/messenger.h"
#include "channels/method_channel.h"
#include "testing/fake_host.h"
#include "time/clock.h"

#include <QCborArray>
#include <QCborMap>
#include <QTest>

#include <limits>
#include <vector>

using namespace platform;
using namespace platform::testing;
using namespace std::chrono_literals;
using Answer = FakeHost::Answer;

namespace {

// Messages are routed by channel name, so both ends of a test must use the same one.
const QString kChannel = QStringLiteral("diary/test");

// Goes through the encoded bytes, so what a comparison with the input shows is what survives the
// wire format, not a copy of the object in memory.
QCborValue roundTrip(const QCborValue& v) { return codec::decodeValue(codec::encodeValue(v)); }

// Lists the keys in the map's own order, which for QCborMap is the order of insertion. A key that
// is not a string comes out as an empty string.
QStringList keysOf(const QCborMap& map)
{
    QStringList out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out << it.key().toString();
    return out;
}

// One finished call as the app saw it: index, outcome kind, value or error code.
struct Outcome {
    // Stays -1 until callAndRecord fills it in, so a default-made outcome cannot pass for call 0.
    int index = -1;
    QString kind; // "value", "error", "missing"
    QCborValue value;
};

// Turns the three ways a call can end into data that can be compared. The method name is taken by
// value, so it lives in the coroutine's frame during the wait; the channel and the list are plain
// pointers and must outlive the call. An exception of another type stays in the task and records
// nothing.
QCoro::Task<void> callAndRecord(const MethodChannel* channel, QString method, int index, std::vector<Outcome>* out)
{
    Outcome o;
    o.index = index;
    try {
        // The index travels as the call's argument too, so the host's record can be matched with
        // the outcome.
        o.value = co_await channel->invokeMethod(method, index);
        o.kind = QStringLiteral("value");
    } catch (const PlatformException& e) {
        o.kind = QStringLiteral("error");
        // For an error, `value` holds the code and not a result; `kind` tells which it is.
        o.value = e.code;
    } catch (const MissingPluginException&) {
        o.kind = QStringLiteral("missing");
    }
    // Appended once the call has ended, so the list is in order of completion, not of sending.
    out->push_back(o);
}

// Runs `f`, which must throw E, and returns the exception.
template <typename E, typename F>
std::optional<E> catchAs(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    // Nothing was thrown: the empty optional makes the caller's QVERIFY fail. An exception of
    // another type is not caught here and goes on to the caller.
    return std::nullopt;
}

} // namespace

// Tests the codec on its own bytes first, then whole calls. There an app-side MethodChannel sends
// through the FakeHost's messenger, the host answers from its script or calls back into the app's
// handler, and the event loop carries both directions. Each test builds its own host and channels;
// the timer source and the error sink are global, so cleanup resets those.
class TestChannels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after every test, also after one that a failed check ended early.
    void cleanup();

    // codec
    void codecKeepsMapKeyOrder();
    void codecKeepsIntegersApartFromReals();
    void codecKeepsNoneApartFromAbsent();
    void codecNestedListsAndMaps();
    void codecCallWithArguments();
    void codecCallWithoutArguments();
    void codecCallWithNoneArgument();
    void codecReplies();
    void codecRejectsMalformedInput();

    // the three reply kinds, app -> host
    void successReplyCarriesValue();
    void argumentsReachHost();
    void errorReplyThrowsPlatformException();
    void errorReplyWithoutDetails();
    void notImplementedThrowsMissingPlugin();
    void channelWithNoHandlerThrowsMissingPlugin();
    void channelWithoutMessengerThrowsMissingPlugin();

    // order and re-entrancy
    void hundredUnawaitedCallsKeepOrder();
    void sendReturnsBeforeHandlerRuns();
    void replyIsQueuedNotInline();
    void sendFromInsideHandlerIsQueued();

    // app-side handlers, host -> app
    void syncHandlerAnswers();
    void asyncHandlerAnswersLateOnCompleter();
    void asyncHandlerAnswersAfterSleep();
    void handlerFailuresBecomeReplies_data();
    void handlerFailuresBecomeReplies();
    void clearedHandlerIsNotImplemented();
    void hostChannelSeesAppErrorsAsExceptions();

    // the FakeHost's late answers
    void fakeHostLateAnswers();

    // checked conversions
    void requireConversions();
};

void TestChannels::cleanup()
{
    // Takes out the manual timers of asyncHandlerAnswersAfterSleep; left in, later tests that
    // sleep would wait for an advance that does not come.
    TimerSource::install(nullptr);
    // handlerFailuresBecomeReplies installs a sink that refers to a local counter, so it must not
    // outlast that test.
    resetErrorSink();
}

// ---- codec -------------------------------------------------------------------

void TestChannels::codecKeepsMapKeyOrder()
{
    // The order is neither alphabetical (apple, banana, mango, zebra) nor by length and then
    // letters (apple, mango, zebra, banana), so either kind of sorting would show.
    QCborMap map;
    map.insert(QStringLiteral("zebra"), 1);
    map.insert(QStringLiteral("apple"), 2);
    map.insert(QStringLiteral("mango"), 3);
    map.insert(QStringLiteral("banana"), 4);

    const QCborValue decoded = roundTrip(map);
    QVERIFY(decoded.isMap());
    QCOMPARE(keysOf(decoded.toMap()),
             (QStringList{QStringLiteral("zebra"), QStringLiteral("apple"), QStringLiteral("mango"), QStringLiteral("banana")}));
    QCOMPARE(decoded.toMap().value(QStringLiteral("mango")).toInteger(), 3);
    // Encoding again gives the same bytes: nothing was sorted on the way.
    QCOMPARE(codec::encodeValue(decoded), codec::encodeValue(map));
}

void TestChannels::codecKeepsIntegersApartFromReals()
{
    const QCborValue two = roundTrip(QCborValue(2));
    // The type is checked apart from the number because toInteger() also converts a double: 2.0
    // would give 2 as well.
    QVERIFY(two.isInteger());
    QVERIFY(!two.isDouble());
    QCOMPARE(two.toInteger(), 2);

    const QCborValue twoReal = roundTrip(QCborValue(2.0));
    QVERIFY(twoReal.isDouble());
    QVERIFY(!twoReal.isInteger());
    QCOMPARE(twoReal.toDouble(), 2.0);

    // Zero is a whole number too, and must not turn into an integer on the way.
    const QCborValue zeroReal = roundTrip(QCborValue(0.0));
    QVERIFY(zeroReal.isDouble());

    // The largest qint64, 2^63 - 1, has no exact double; a detour through a real would round it to
    // 2^63 and show here.
    const qint64 big = std::numeric_limits<qint64>::max();
    QCOMPARE(roundTrip(QCborValue(big)).toInteger(), big);
    QVERIFY(roundTrip(QCborValue(big)).isInteger());
    // The lower end, -2^63, has no positive counterpart in a qint64, so code that negates the
    // number to store it would fail here.
    const qint64 small = std::numeric_limits<qint64>::min();
    QCOMPARE(roundTrip(QCborValue(small)).toInteger(), small);

    // 0.1 needs the full double: shortened to a float it becomes about 0.1000000015, further off
    // than QCOMPARE tolerates for doubles.
    QCOMPARE(roundTrip(QCborValue(0.1)).toDouble(), 0.1);

    // Inside containers too.
    QCborMap map;
    map.insert(QStringLiteral("int"), 7);
    map.insert(QStringLiteral("real"), 7.0);
    const QCborMap back = roundTrip(map).toMap();
    QVERIFY(back.value(QStringLiteral("int")).isInteger());
    QVERIFY(back.value(QStringLiteral("real")).isDouble());
    const QCborArray list = roundTrip(QCborArray{1, 1.0}).toArray();
    QVERIFY(list.at(0).isInteger());
    QVERIFY(list.at(1).isDouble());
}

void TestChannels::codecKeepsNoneApartFromAbsent()
{
    const QCborValue none = roundTrip(QCborValue(nullptr));
    QVERIFY(none.isNull());
    // Two different things throughout: none is CBOR's null, a value that was given, and absent is
    // CBOR's undefined, no value at all.
    QVERIFY(!isAbsent(none));

    const QCborValue missing = roundTrip(absent());
    QVERIFY(isAbsent(missing));
    QVERIFY(!missing.isNull());

    QCborMap map;
    map.insert(QStringLiteral("none"), QCborValue(nullptr));
    map.insert(QStringLiteral("absent"), absent());
    const QCborMap back = roundTrip(map).toMap();
    // An absent value still keeps its key; the codec must not drop the entry.
    QCOMPARE(back.size(), 2);
    QVERIFY(back.contains(QStringLiteral("none")));
    QVERIFY(back.value(QStringLiteral("none")).isNull());
    // contains() is needed here: QCborMap::value() returns undefined for a key that is not there,
    // so the next check alone would also pass on a lost entry.
    QVERIFY(back.contains(QStringLiteral("absent")));
    QVERIFY(isAbsent(back.value(QStringLiteral("absent"))));

    const QCborArray list = roundTrip(QCborArray{QCborValue(nullptr), absent()}).toArray();
    QCOMPARE(list.size(), 2);
    QVERIFY(list.at(0).isNull());
    QVERIFY(list.at(1).isUndefined());

    // The difference is in the bytes themselves, so the other end can see it as well.
    QVERIFY(codec::encodeValue(QCborValue(nullptr)) != codec::encodeValue(absent()));

    // Qt's default-constructed value is undefined: absent, not none.
    QVERIFY(isAbsent(QCborValue()));
    QVERIFY(!QCborValue().isNull());
}

void TestChannels::codecNestedListsAndMaps()
{
    QCborMap inner;
    inner.insert(QStringLiteral("mood"), 3);
    inner.insert(QStringLiteral("tags"), QCborArray{QStringLiteral("a"), QStringLiteral("b")});
    inner.insert(QStringLiteral("weight"), 1.5);
    // Each list holds a number and then the next level, so index 1 always leads one step down, to
    // a map at the bottom.
    QCborArray deepList{1, QCborArray{2, QCborArray{3, QCborMap{{QStringLiteral("x"), QCborValue(nullptr)}}}}};
    QCborMap outer;
    outer.insert(QStringLiteral("entry"), inner);
    outer.insert(QStringLiteral("deep"), deepList);
    outer.insert(QStringLiteral("empty list"), QCborArray());
    outer.insert(QStringLiteral("empty map"), QCborMap());
    outer.insert(QStringLiteral("text"), QStringLiteral("Grüße ✓"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The 0xff is not valid UTF-8, so the bytes would not survive being treated as text.
    outer.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
    outer.insert(QStringLiteral("flag"), false);
    // A key that is an integer, not the string "7"; it has to come back with its type for value(7)
    // to find it.
    outer.insert(7, QStringLiteral("integer key"));

    const QCborValue back = roundTrip(outer);
    QCOMPARE(back, QCborValue(outer));

    const QCborMap entry = back.toMap().value(QStringLiteral("entry")).toMap();
    // The order of keys holds in nested maps as well, not just in the outermost one.
    QCOMPARE(keysOf(entry), (QStringList{QStringLiteral("mood"), QStringLiteral("tags"), QStringLiteral("weight")}));
    QVERIFY(entry.value(QStringLiteral("mood")).isInteger());
    QVERIFY(entry.value(QStringLiteral("weight")).isDouble());
    QCOMPARE(entry.value(QStringLiteral("tags")).toArray().at(1).toString(), QStringLiteral("b"));

    const QCborArray deep = back.toMap().value(QStringLiteral("deep")).toArray();
    // Three steps down: the first at(1) gives [2, [3, {x}]], the second [3, {x}], the third the
    // map.
    const QCborMap deepest = deep.at(1).toArray().at(1).toArray().at(1).toMap();
    QVERIFY(deepest.value(QStringLiteral("x")).isNull());

    // An empty container must keep its type and not come back as null or absent.
    QVERIFY(back.toMap().value(QStringLiteral("empty list")).isArray());
    QVERIFY(back.toMap().value(QStringLiteral("empty map")).isMap());
    QCOMPARE(back.toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Grüße ✓"));
    QCOMPARE(back.toMap().value(QStringLiteral("bytes")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    QVERIFY(back.toMap().value(QStringLiteral("flag")).isFalse());
    QCOMPARE(back.toMap().value(7).toString(), QStringLiteral("integer key"));
}

void TestChannels::codecCallWithArguments()
{
    QCborMap args;
    args.insert(QStringLiteral("id"), 12);
    args.insert(QStringLiteral("title"), QStringLiteral("Monday"));
    const MethodCall call = codec::decodeCall(codec::encodeCall({QStringLiteral("save"), args}));
    QCOMPARE(call.method, QStringLiteral("save"));
    QVERIFY(call.arguments.isMap());
    QCOMPARE(call.arguments, QCborValue(args));
    QCOMPARE(call.argument(QStringLiteral("id")).toInteger(), 12);
    QVERIFY(call.argument(QStringLiteral("id")).isInteger());
    // A key that was not sent reads as absent, which a handler can tell from one sent as null.
    QVERIFY(isAbsent(call.argument(QStringLiteral("missing"))));

    // A non-map argument.
    const MethodCall scalar = codec::decodeCall(codec::encodeCall({QStringLiteral("scale"), 2.0}));
    QVERIFY(scalar.arguments.isDouble());
    // Asking a call whose argument is not a map for a named one gives absent; it does not throw.
    QVERIFY(isAbsent(scalar.argument(QStringLiteral("id"))));
}

void TestChannels::codecCallWithoutArguments()
{
    MethodCall original;
    original.method = QStringLiteral("ping");
    // A call starts out with absent arguments, so leaving them unset is the same as sending none.
    QVERIFY(isAbsent(original.arguments));
    const QByteArray bytes = codec::encodeCall(original);
    const MethodCall call = codec::decodeCall(bytes);
    QCOMPARE(call.method, QStringLiteral("ping"));
    QVERIFY(isAbsent(call.arguments));
    // The envelope holds the method name only.
    QCOMPARE(QCborValue::fromCbor(bytes).toArray().size(), 1);
}

void TestChannels::codecCallWithNoneArgument()
{
    const QByteArray bytes = codec::encodeCall({QStringLiteral("set"), QCborValue(nullptr)});
    const MethodCall call = codec::decodeCall(bytes);
    QVERIFY(call.arguments.isNull());
    QVERIFY(!isAbsent(call.arguments));
    // Two parts, the name and a null, where the call without arguments has one. The number of
    // parts is how the receiver tells the two apart.
    QCOMPARE(QCborValue::fromCbor(bytes).toArray().size(), 2);
}

void TestChannels::codecReplies()
{
    const Reply ok = codec::decodeReply(codec::encodeReply(Reply::success(QCborArray{1, 2.0})));
    QCOMPARE(ok.kind, Reply::Kind::Success);
    QVERIFY(ok.value.toArray().at(0).isInteger());
    QVERIFY(ok.value.toArray().at(1).isDouble());

    const Reply none = codec::decodeReply(codec::encodeReply(Reply::success(QCborValue(nullptr))));
    QCOMPARE(none.kind, Reply::Kind::Success);
    // A success with a null value stays a success; it must not be mixed up with the empty
    // not-implemented reply below.
    QVERIFY(none.value.isNull());

    QCborMap details;
    details.insert(QStringLiteral("field"), QStringLiteral("title"));
    const Reply error = codec::decodeReply(codec::encodeReply(Reply::error(QStringLiteral("E1"), QStringLiteral("bad"), details)));
    QCOMPARE(error.kind, Reply::Kind::Error);
    QCOMPARE(error.code, QStringLiteral("E1"));
    QCOMPARE(error.message, QStringLiteral("bad"));
    QCOMPARE(error.details, QCborValue(details));

    // Not-implemented is no envelope at all but an empty message, and an empty message reads back
    // as not-implemented. That fits the messenger, which answers for a channel without a handler
    // with empty bytes.
    QVERIFY(codec::encodeReply(Reply::notImplemented()).isEmpty());
    QCOMPARE(codec::decodeReply({}).kind, Reply::Kind::NotImplemented);
}

void TestChannels::codecRejectsMalformedInput()
{
    const QByteArray garbage("\xff\xff\x1c", 3);
    // Input that cannot be read must end in the exception callers already handle for failed calls,
    // marked with the code "codec".
    auto e = catchAs<PlatformException>([&] { codec::decodeValue(garbage); });
    QVERIFY(e);
    QCOMPARE(e->code, QStringLiteral("codec"));
    // A value that is not in its box.
    QVERIFY(catchAs<PlatformException>([&] { codec::decodeValue(QCborValue(5).toCbor()); }));
    // Calls: not an array, no method name, too many parts.
    QVERIFY(catchAs<PlatformException>([&] { codec::decodeCall(QCborValue(5).toCbor()); }));
    // An empty array has no method name.
    QVERIFY(catchAs<PlatformException>([&] { codec::decodeCall(QCborValue(QCborArray{}).toCbor()); }));
    // The first part is a number where the name should be a string.
    QVERIFY(catchAs<PlatformException>([&] { codec::decodeCall(QCborValue(QCborArray{1, 2}).toCbor()); }));
    // A name and two arguments: a call has two parts at the most.
    QVERIFY(catchAs<PlatformException>(
        [&] { codec::decodeCall(QCborValue(QCborArray{QStringLiteral("m"), 1, 2}).toCbor()); }));
    // Replies: an unknown envelope.
    QVERIFY(catchAs<PlatformException>([&] { codec::decodeReply(QCborValue(QCborArray{5, 1}).toCbor()); }));
    // Unlike the empty message, unreadable bytes are an error and not a not-implemented reply.
    QVERIFY(catchAs<PlatformException>([&] { codec::decodeReply(garbage); }));
}

// ---- the three reply kinds ----------------------------------------------------

void TestChannels::successReplyCarriesValue()
{
    FakeHost host;
    QCborMap value;
    // "b" goes in before "a", so a sorted reply would fail the check of the keys below.
    value.insert(QStringLiteral("b"), 2.0);
    value.insert(QStringLiteral("a"), 1);
    host.script(kChannel, QStringLiteral("get"), Answer::with(value));
    MethodChannel channel(kChannel, host.appMessenger());

    // runTask turns the event loop until the reply is in; call and reply are both queued, so
    // without it the task would stay open.
    const QCborValue reply = runTask(channel.invokeMethod(QStringLiteral("get")));
    QCOMPARE(reply, QCborValue(value));
    QCOMPARE(keysOf(reply.toMap()), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    QVERIFY(reply.toMap().value(QStringLiteral("b")).isDouble());
    QCOMPARE(host.calls().size(), 1);
    QCOMPARE(host.calls().at(0).channel, kChannel);
    QCOMPARE(host.calls().at(0).method, QStringLiteral("get"));
    // invokeMethod without an argument reaches the host as absent, not as null.
    QVERIFY(isAbsent(host.calls().at(0).arguments));
}

void TestChannels::argumentsReachHost()
{
    FakeHost host;
    // Answer::by works out the reply from each call, so one script line returns whatever was sent;
    // each kind of argument is then checked on the way there and on the way back.
    host.script(kChannel, QStringLiteral("echo"), Answer::by([](const MethodCall& c) { return Reply::success(c.arguments); }));
    MethodChannel channel(kChannel, host.appMessenger());

    QVERIFY(runTask(channel.invokeMethod(QStringLiteral("echo"), QCborValue(nullptr))).isNull());
    QVERIFY(isAbsent(runTask(channel.invokeMethod(QStringLiteral("echo")))));
    QVERIFY(runTask(channel.invokeMethod(QStringLiteral("echo"), 3)).isInteger());
    QVERIFY(runTask(channel.invokeMethod(QStringLiteral("echo"), 3.0)).isDouble());

    const auto calls = host.calls(kChannel, QStringLiteral("echo"));
    QCOMPARE(calls.size(), 4);
    // The record is in the order of the four calls above: null, absent, integer, real.
    QVERIFY(calls.at(0).arguments.isNull());
    QVERIFY(isAbsent(calls.at(1).arguments));
    QVERIFY(calls.at(2).arguments.isInteger());
    QVERIFY(calls.at(3).arguments.isDouble());
    QCOMPARE(host.calls(QStringLiteral("other")).size(), 0);
}

void TestChannels::errorReplyThrowsPlatformException()
{
    FakeHost host;
    QCborMap details;
    details.insert(QStringLiteral("retry"), true);
    details.insert(QStringLiteral("after"), 30);
    host.script(kChannel, QStringLiteral("fail"), Answer::by([details](const MethodCall&) {
                    return Reply::error(QStringLiteral("E_DENIED"), QStringLiteral("Access denied"), details);
                }));
    MethodChannel channel(kChannel, host.appMessenger());

    // The checks sit in the catch block, so without this flag the test would also pass if nothing
    // were thrown.
    bool thrown = false;
    try {
        runTask(channel.invokeMethod(QStringLiteral("fail")));
    } catch (const PlatformException& e) {
        thrown = true;
        QCOMPARE(e.code, QStringLiteral("E_DENIED"));
        QCOMPARE(e.message, QStringLiteral("Access denied"));
        QCOMPARE(e.details, QCborValue(details));
        // what() carries the code as well, so a log line of the plain exception text shows which
        // error it was.
        QVERIFY(QString::fromStdString(e.what()).contains(QStringLiteral("E_DENIED")));
    }
    QVERIFY(thrown);
}

void TestChannels::errorReplyWithoutDetails()
{
    FakeHost host;
    host.script(kChannel, QStringLiteral("fail"), Answer::error(QStringLiteral("E2"), QStringLiteral("nope")));
    MethodChannel channel(kChannel, host.appMessenger());
    const auto e = catchAs<PlatformException>([&] { runTask(channel.invokeMethod(QStringLiteral("fail"))); });
    QVERIFY(e);
    QCOMPARE(e->code, QStringLiteral("E2"));
    QCOMPARE(e->message, QStringLiteral("nope"));
    QVERIFY(e->details.isNull()); // none, not absent: the error envelope always has details

    // The same defaults on the app's side.
    QVERIFY(PlatformException(QStringLiteral("E")).details.isNull());
    QVERIFY(Reply::error(QStringLiteral("E")).details.isNull());
    // The default survives the codec too, so both ends agree on null for an error without details.
    QVERIFY(codec::decodeReply(codec::encodeReply(Reply::error(QStringLiteral("E")))).details.isNull());
}

void TestChannels::notImplementedThrowsMissingPlugin()
{
    FakeHost host;
    host.script(kChannel, QStringLiteral("scripted"), Answer::notImplemented());
    MethodChannel channel(kChannel, host.appMessenger());

    const auto e = catchAs<MissingPluginException>([&] { runTask(channel.invokeMethod(QStringLiteral("scripted"))); });
    QVERIFY(e);
    // The text names both the method and the channel, which is what one needs to find the handler
    // that is not there.
    QVERIFY(QString::fromStdString(e->what()).contains(QStringLiteral("scripted")));
    QVERIFY(QString::fromStdString(e->what()).contains(kChannel));
    // A method the script does not name is not implemented either.
    QVERIFY(catchAs<MissingPluginException>([&] { runTask(channel.invokeMethod(QStringLiteral("unscripted"))); }));
    // Both calls reached the host and were recorded, though neither was answered with a result.
    QCOMPARE(host.calls().size(), 2);
}

void TestChannels::channelWithNoHandlerThrowsMissingPlugin()
{
    FakeHost host;
    // Gives the host a handler on another channel, so the failure below comes from the missing
    // name and not from a host that serves nothing.
    host.serve(kChannel);
    MethodChannel nobody(QStringLiteral("diary/nobody"), host.appMessenger());
    QVERIFY(!host.hostMessenger()->hasHandler(nobody.name()));
    QVERIFY(catchAs<MissingPluginException>([&] { runTask(nobody.invokeMethod(QStringLiteral("anything"), 1)); }));
    // The messenger itself answered for the unknown channel; the host's handler saw no call.
    QVERIFY(host.calls().isEmpty());
}

void TestChannels::channelWithoutMessengerThrowsMissingPlugin()
{
    // A channel with no messenger may be built and called; the failure comes from the task as the
    // same exception, so callers need no case of their own.
    MethodChannel detached(kChannel, nullptr);
    QVERIFY(catchAs<MissingPluginException>([&] { runTask(detached.invokeMethod(QStringLiteral("x"))); }));

    // A messenger whose peer is gone answers not-implemented.
    auto lonely = std::make_unique<Messenger>();
    // The channel gets a plain pointer, so the messenger is declared first and is destroyed after
    // it.
    MethodChannel unpaired(kChannel, lonely.get());
    QVERIFY(catchAs<MissingPluginException>([&] { runTask(unpaired.invokeMethod(QStringLiteral("x"))); }));
}

// ---- order and re-entrancy ----------------------------------------------------

void TestChannels::hundredUnawaitedCallsKeepOrder()
{
    FakeHost host;
    host.script(kChannel, QStringLiteral("echo"), Answer::by([](const MethodCall& c) { return Reply::success(c.arguments); }));
    // The error code carries the number of the call, so a reply that went to the wrong caller
    // would show.
    host.script(kChannel, QStringLiteral("fail"), Answer::by([](const MethodCall& c) {
                    return Reply::error(QString::number(c.arguments.toInteger()));
                }));
    MethodChannel channel(kChannel, host.appMessenger());

    // The three kinds of reply take turns, with "missing" left out of the script. Call 4 gives 4 %
    // 3 = 1, so it fails with the code "4". Over 100 calls that makes 34 values, 33 errors and 33
    // missing.
    const auto methodFor = [](int i) {
        switch (i % 3) {
        case 0:
            return QStringLiteral("echo");
        case 1:
            return QStringLiteral("fail");
        default:
            return QStringLiteral("missing");
        }
    };

    std::vector<Outcome> outcomes;
    // Keeps the tasks so that the end of the test can ask each whether it is done.
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 100; ++i)
        tasks.push_back(callAndRecord(&channel, methodFor(i), i, &outcomes));

    // Nothing has been delivered yet: every send returned before the host saw it.
    QVERIFY(host.calls().isEmpty());
    QVERIFY(outcomes.empty());

    QVERIFY(waitUntil([&] { return outcomes.size() == 100; }));

    const auto calls = host.calls();
    QCOMPARE(calls.size(), 100);
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(calls.at(i).method, methodFor(i));
        // The argument equals the position in the host's record: calls arrive in the order they
        // were sent.
        QCOMPARE(calls.at(i).arguments.toInteger(), i);
    }
    for (int i = 0; i < 100; ++i) {
        const Outcome& o = outcomes[std::size_t(i)];
        // The outcomes are appended on completion, so index i at place i means that replies also
        // come back in order, whichever of the three kinds they are.
        QCOMPARE(o.index, i);
        switch (i % 3) {
        case 0:
            QCOMPARE(o.kind, QStringLiteral("value"));
            QCOMPARE(o.value.toInteger(), i);
            break;
        case 1:
            QCOMPARE(o.kind, QStringLiteral("error"));
            QCOMPARE(o.value.toString(), QString::number(i));
            break;
        default:
            QCOMPARE(o.kind, QStringLiteral("missing"));
        }
    }
    for (const auto& t : tasks)
        QVERIFY(t.isReady());
}

void TestChannels::sendReturnsBeforeHandlerRuns()
{
    // Two connected messengers without host or codec: the messages are plain bytes.
    MessengerPair pair;
    bool handled = false;
    bool replied = false;
    pair.host->setMessageHandler(kChannel, [&](const QByteArray& message, ReplyCallback reply) {
        handled = true;
        reply(message + "!");
    });
    QByteArray answer;
    pair.app->send(kChannel, "hi", [&](const QByteArray& r) {
        replied = true;
        answer = r;
    });
    // Sending queues the message. If the handler ran inside send, the caller could be re-entered
    // before it had finished its own step.
    QVERIFY(!handled);
    QVERIFY(!replied);
    QVERIFY(waitUntil([&] { return replied; }));
    QVERIFY(handled);
    QCOMPARE(answer, QByteArray("hi!"));

    // The same through a channel: the call is not seen by the host inside invokeMethod.
    FakeHost host;
    host.script(kChannel, QStringLiteral("m"), Answer::with(1));
    MethodChannel channel(kChannel, host.appMessenger());
    auto task = channel.invokeMethod(QStringLiteral("m"));
    QVERIFY(host.calls().isEmpty());
    // The task cannot be ready yet either, as the call itself is still queued.
    QVERIFY(!task.isReady());
    QCOMPARE(runTask(std::move(task)).toInteger(), 1);
    QCOMPARE(host.calls().size(), 1);
}

void TestChannels::replyIsQueuedNotInline()
{
    MessengerPair pair;
    bool replied = false;
    // Starts as true, so a handler that did not run cannot make the last check pass.
    bool repliedInsideHandler = true;
    pair.host->setMessageHandler(kChannel, [&](const QByteArray&, ReplyCallback reply) {
        reply("done");
        // Read straight after reply(): still false if the reply was queued, true if the sender's
        // callback ran inside the handler.
        repliedInsideHandler = replied;
    });
    pair.app->send(kChannel, "x", [&](const QByteArray&) { replied = true; });
    QVERIFY(waitUntil([&] { return replied; }));
    QVERIFY(!repliedInsideHandler);

    // An unhandled channel's empty reply is queued as well.
    bool emptyReplied = false;
    // Not empty to begin with, so the check for an empty reply proves that the callback wrote it.
    QByteArray emptyReply = "not yet";
    pair.app->send(QStringLiteral("nobody"), "x", [&](const QByteArray& r) {
        emptyReplied = true;
        emptyReply = r;
    });
    QVERIFY(!emptyReplied);
    QVERIFY(waitUntil([&] { return emptyReplied; }));
    QVERIFY(emptyReply.isEmpty());

    // And so is the reply of a messenger without a peer.
    Messenger lonely;
    bool lonelyReplied = false;
    // Without a peer the answer could be given at once, but it is queued like the others, so a
    // sender sees the same order in every case.
    lonely.send(kChannel, "x", [&](const QByteArray&) { lonelyReplied = true; });
    QVERIFY(!lonelyReplied);
    QVERIFY(waitUntil([&] { return lonelyReplied; }));
}

void TestChannels::sendFromInsideHandlerIsQueued()
{
    MessengerPair pair;
    QStringList log;
    // Neither handler here calls its reply; the test is about the order of the messages alone.
    pair.app->setMessageHandler(QStringLiteral("back"), [&](const QByteArray& m, ReplyCallback) { log << "app:" + QString::fromUtf8(m); });
    pair.host->setMessageHandler(kChannel, [&](const QByteArray& m, ReplyCallback) {
        log << "host:" + QString::fromUtf8(m);
        pair.host->send(QStringLiteral("back"), m);
        log << "host sent";
    });
    pair.app->send(kChannel, "1");
    pair.app->send(kChannel, "2");
    // Two messages with three entries each: the host's two lines and the app's one.
    QVERIFY(waitUntil([&] { return log.size() == 6; }));
    // "1" and "2" are both queued before the loop turns. Handling "1" puts its message to the app
    // behind "2", so the host finishes both before the app sees either. "host sent" right after
    // "host:1" shows that send returned without running the app's handler.
    QCOMPARE(log, (QStringList{"host:1", "host sent", "host:2", "host sent", "app:1", "app:2"}));
}

// ---- app-side handlers ----------------------------------------------------------

void TestChannels::syncHandlerAnswers()
{
    FakeHost host;
    MethodChannel channel(kChannel, host.appMessenger());
    QStringList seen;
    // The return type is spelled out because the two returns differ, an integer and a QCborValue,
    // and could not be deduced together.
    channel.setSyncMethodCallHandler([&](const MethodCall& call) -> QCborValue {
        seen << call.method;
        if (call.method == QStringLiteral("add"))
            return call.argument(QStringLiteral("a")).toInteger() + call.argument(QStringLiteral("b")).toInteger();
        return call.arguments;
    });
    QCborMap args;
    args.insert(QStringLiteral("a"), 2);
    args.insert(QStringLiteral("b"), 40);
    // callAppSync waits for the reply and returns it whole, so a test can look at its kind instead
    // of catching exceptions.
    const Reply sum = host.callAppSync(kChannel, QStringLiteral("add"), args);
    QCOMPARE(sum.kind, Reply::Kind::Success);
    QVERIFY(sum.value.isInteger());
    QCOMPARE(sum.value.toInteger(), 42);

    const Reply none = host.callAppSync(kChannel, QStringLiteral("echo"), QCborValue(nullptr));
    QCOMPARE(none.kind, Reply::Kind::Success);
    QVERIFY(none.value.isNull());
    // The same handler without an argument: absent comes back as a successful reply with an absent
    // value, unlike the null above.
    const Reply missing = host.callAppSync(kChannel, QStringLiteral("echo"));
    QCOMPARE(missing.kind, Reply::Kind::Success);
    QVERIFY(isAbsent(missing.value));
    QCOMPARE(seen, (QStringList{"add", "echo", "echo"}));
}

void TestChannels::asyncHandlerAnswersLateOnCompleter()
{
    FakeHost host;
    MethodChannel channel(kChannel, host.appMessenger());
    Completer<QCborValue> gate;
    int started = 0;
    // The completer is captured as a copy that shares its state with `gate`, so the test can open
    // it from outside. The call is taken by value because it is read after the wait, when the
    // message that brought it may be gone.
    channel.setMethodCallHandler([gate, &started](MethodCall call) -> QCoro::Task<QCborValue> {
        ++started;
        const QCborValue v = co_await gate;
        QCborMap out;
        out.insert(QStringLiteral("method"), call.method);
        out.insert(QStringLiteral("value"), v);
        co_return out;
    });

    auto task = host.callApp(kChannel, QStringLiteral("late"), 1);
    QCOMPARE(started, 0); // delivery is queued
    QVERIFY(waitUntil([&] { return started == 1; }));
    // The handler waits; no reply yet, however long the loop runs.
    QTest::qWait(20); // real time: the loop runs a while
    // The reply depends on the handler's task finishing, not on the handler having been called.
    QVERIFY(!task.isReady());

    // Opens the gate; the handler goes on, and its result travels back as an ordinary success.
    gate.complete(QCborValue(2.5));
    const Reply reply = runTask(std::move(task));
    QCOMPARE(reply.kind, Reply::Kind::Success);
    QCOMPARE(reply.value.toMap().value(QStringLiteral("method")).toString(), QStringLiteral("late"));
    QVERIFY(reply.value.toMap().value(QStringLiteral("value")).isDouble());
    QCOMPARE(reply.value.toMap().value(QStringLiteral("value")).toDouble(), 2.5);
}

void TestChannels::asyncHandlerAnswersAfterSleep()
{
    // With manual timers time moves when the test says so, which lets it check the last
    // millisecond before the end without sleeping.
    auto timers = std::make_shared<ManualTimerSource>();
    TimerSource::install(timers);

    FakeHost host;
    MethodChannel channel(kChannel, host.appMessenger());
    bool started = false;
    channel.setMethodCallHandler([&started](MethodCall call) -> QCoro::Task<QCborValue> {
        started = true;
        // Asks for the current source at the moment of the call, so it gets the manual one
        // installed above.
        co_await TimerSource::current().sleep(500ms);
        co_return call.arguments;
    });

    // Two calls: the replies keep the order of the calls.
    auto first = host.callApp(kChannel, QStringLiteral("slow"), QStringLiteral("first"));
    auto second = host.callApp(kChannel, QStringLiteral("slow"), QStringLiteral("second"));
    // Both sleeps pending at once shows that the second call was delivered while the first handler
    // was still waiting; one slow handler does not block the channel.
    QVERIFY(waitUntil([&] { return timers->pending() == 2; }));
    QVERIFY(started);
    QVERIFY(!first.isReady());

    // One millisecond short of the 500, so neither sleep may end yet.
    timers->advance(499ms);
    // Delivers what may have been queued, so a reply sent too early would be seen by the checks
    // below.
    QCoreApplication::processEvents();
    QVERIFY(!first.isReady());
    QVERIFY(!second.isReady());

    // 499 + 1 = 500: both sleeps fall due in this step.
    timers->advance(1ms);
    const Reply a = runTask(std::move(first));
    const Reply b = runTask(std::move(second));
    QCOMPARE(a.kind, Reply::Kind::Success);
    QCOMPARE(a.value.toString(), QStringLiteral("first"));
    QCOMPARE(b.value.toString(), QStringLiteral("second"));
    QCOMPARE(timers->pending(), 0);
}

void TestChannels::handlerFailuresBecomeReplies_data()
{
    QTest::addColumn<bool>("async");
    QTest::addColumn<bool>("afterSuspend");
    // The second column matters for the async rows; a sync handler has nowhere to suspend.
    QTest::newRow("sync") << false << false;
    QTest::newRow("async, before suspending") << true << false;
    QTest::newRow("async, after suspending") << true << true;
}

void TestChannels::handlerFailuresBecomeReplies()
{
    QFETCH(bool, async);
    QFETCH(bool, afterSuspend);

    // The method name picks what is thrown. One function serves the sync and the async handler, so
    // all rows expect the same replies.
    const auto fail = [](const MethodCall& call) -> QCborValue {
        if (call.method == QStringLiteral("platform")) {
            QCborMap details;
            details.insert(QStringLiteral("why"), QStringLiteral("locked"));
            throw PlatformException(QStringLiteral("E_LOCKED"), QStringLiteral("The diary is locked"), details);
        }
        if (call.method == QStringLiteral("missing"))
            throw MissingPluginException(QStringLiteral("not here"));
        if (call.method == QStringLiteral("std"))
            throw std::runtime_error("disk on fire");
        if (call.method == QStringLiteral("other"))
            throw 42;
        return QStringLiteral("fine");
    };

    FakeHost host;
    MethodChannel channel(kChannel, host.appMessenger());
    int reports = 0;
    // Counts what reaches the sink; the checks at the end expect nothing there.
    setErrorSink([&](const ErrorReport&) { ++reports; });
    if (async) {
        channel.setMethodCallHandler([fail, afterSuspend](MethodCall call) -> QCoro::Task<QCborValue> {
            // After this wait the handler has already returned its task to the channel, so the
            // exception arrives through the task's resumption and not during the first call.
            if (afterSuspend)
                co_await TimerSource::current().sleep(1ms);
            co_return fail(call);
        });
    } else {
        channel.setSyncMethodCallHandler(fail);
    }

    const Reply platform = host.callAppSync(kChannel, QStringLiteral("platform"));
    // A PlatformException is the handler's chosen answer: code, message and details cross
    // unchanged.
    QCOMPARE(platform.kind, Reply::Kind::Error);
    QCOMPARE(platform.code, QStringLiteral("E_LOCKED"));
    QCOMPARE(platform.message, QStringLiteral("The diary is locked"));
    QCOMPARE(platform.details.toMap().value(QStringLiteral("why")).toString(), QStringLiteral("locked"));

    const Reply missing = host.callAppSync(kChannel, QStringLiteral("missing"));
    // A handler can decline a method it does not know, and the caller sees the same as if there
    // were no handler.
    QCOMPARE(missing.kind, Reply::Kind::NotImplemented);

    const Reply standard = host.callAppSync(kChannel, QStringLiteral("std"));
    QCOMPARE(standard.kind, Reply::Kind::Error);
    // Other standard exceptions have no code of their own: they get the general "error", with
    // what() as the message.
    QCOMPARE(standard.code, QStringLiteral("error"));
    QCOMPARE(standard.message, QStringLiteral("disk on fire"));

    const Reply other = host.callAppSync(kChannel, QStringLiteral("other"));
    QCOMPARE(other.kind, Reply::Kind::Error);
    // An int thrown carries no text, so the kind and the general code are checked but not the
    // message.
    QCOMPARE(other.code, QStringLiteral("error"));

    // The handler still answers after four failures in a row.
    const Reply fine = host.callAppSync(kChannel, QStringLiteral("fine"));
    QCOMPARE(fine.kind, Reply::Kind::Success);
    QCOMPARE(fine.value.toString(), QStringLiteral("fine"));

    // Answered failures are replies, not unhandled errors.
    QCOMPARE(reports, 0);
}

void TestChannels::clearedHandlerIsNotImplemented()
{
    FakeHost host;
    MethodChannel channel(kChannel, host.appMessenger());
    channel.setSyncMethodCallHandler([](const MethodCall&) { return QCborValue(1); });
    // Shows that the handler did answer before, so the not-implemented reply below comes from
    // clearing it.
    QCOMPARE(host.callAppSync(kChannel, QStringLiteral("m")).kind, Reply::Kind::Success);
    channel.clearMethodCallHandler();
    // Clearing takes the handler out of the messenger itself, which then answers as for a channel
    // that was never set up.
    QVERIFY(!host.appMessenger()->hasHandler(kChannel));
    QCOMPARE(host.callAppSync(kChannel, QStringLiteral("m")).kind, Reply::Kind::NotImplemented);
    // Never set at all.
    QCOMPARE(host.callAppSync(QStringLiteral("diary/never"), QStringLiteral("m")).kind, Reply::Kind::NotImplemented);
}

void TestChannels::hostChannelSeesAppErrorsAsExceptions()
{
    // A MethodChannel on the host's end calls the app's handler.
    FakeHost host;
    // Two channels of one name on opposite ends: calls made on the host's one run the handler set
    // on the app's.
    MethodChannel app(kChannel, host.appMessenger());
    app.setSyncMethodCallHandler([](const MethodCall& call) -> QCborValue {
        if (call.method == QStringLiteral("ok"))
            return 5;
        if (call.method == QStringLiteral("bad"))
            throw PlatformException(QStringLiteral("E"), QStringLiteral("m"), 7);
        // Any name but "ok" and "bad" ends here and reaches the caller as the same type of
        // exception, made anew from the empty reply.
        throw MissingPluginException(call.method);
    });
    MethodChannel hostSide(kChannel, host.hostMessenger());
    QCOMPARE(runTask(hostSide.invokeMethod(QStringLiteral("ok"))).toInteger(), 5);
    const auto bad = catchAs<PlatformException>([&] { runTask(hostSide.invokeMethod(QStringLiteral("bad"))); });
    QVERIFY(bad);
    QCOMPARE(bad->code, QStringLiteral("E"));
    QCOMPARE(bad->details.toInteger(), 7);
    QVERIFY(catchAs<MissingPluginException>([&] { runTask(hostSide.invokeMethod(QStringLiteral("nope"))); }));
}

// ---- late answers ---------------------------------------------------------------

void TestChannels::fakeHostLateAnswers()
{
    FakeHost host;
    // A late answer makes the host hold the call without a reply until releaseLate gives it one.
    host.script(kChannel, QStringLiteral("slow"), Answer::late());
    host.script(kChannel, QStringLiteral("quick"), Answer::with(QStringLiteral("quick")));
    MethodChannel channel(kChannel, host.appMessenger());

    // Returns false when no held call matches; the reply is not kept for a call that comes later.
    QVERIFY(!host.releaseLate(QStringLiteral("slow"), Reply::success(0))); // nothing held yet

    auto first = channel.invokeMethod(QStringLiteral("slow"), 1);
    auto second = channel.invokeMethod(QStringLiteral("slow"), 2);
    auto quick = channel.invokeMethod(QStringLiteral("quick"));
    // Calls are held once they are delivered, so the loop has to turn before there is something to
    // release.
    QVERIFY(waitUntil([&] { return host.heldCount() == 2; }));

    // A later quick call overtakes the held ones.
    QCOMPARE(runTask(std::move(quick)).toString(), QStringLiteral("quick"));
    QVERIFY(!first.isReady());
    QVERIFY(!second.isReady());

    // The name has to match a held call; the two "slow" ones stay held.
    QVERIFY(!host.releaseLate(QStringLiteral("other"), Reply::success(0)));
    // With several calls of one method held, the oldest is answered: `first` gets this reply and
    // `second` goes on waiting.
    QVERIFY(host.releaseLate(QStringLiteral("slow"), Reply::success(QStringLiteral("for the first"))));
    QCOMPARE(host.heldCount(), 1);
    QCOMPARE(runTask(std::move(first)).toString(), QStringLiteral("for the first"));
    QVERIFY(!second.isReady());

    // The kind of reply is chosen at release, so a held call can also end in an error.
    QVERIFY(host.releaseLate(QStringLiteral("slow"), Reply::error(QStringLiteral("LATE"), QStringLiteral("too late"), 9)));
    QCOMPARE(host.heldCount(), 0);
    const auto e = catchAs<PlatformException>([&] { runTask(std::move(second)); });
    QVERIFY(e);
    QCOMPARE(e->code, QStringLiteral("LATE"));
    QCOMPARE(e->details.toInteger(), 9);

    // A held call answered not-implemented.
    auto third = channel.invokeMethod(QStringLiteral("slow"));
    QVERIFY(waitUntil([&] { return host.heldCount() == 1; }));
    QVERIFY(host.releaseLate(QStringLiteral("slow"), Reply::notImplemented()));
    QVERIFY(catchAs<MissingPluginException>([&] { runTask(std::move(third)); }));

    // Held calls are recorded like the others, in the order they came: index 1 is the second call,
    // with its argument 2.
    QCOMPARE(host.calls(kChannel, QStringLiteral("slow")).size(), 3);
    QCOMPARE(host.calls(kChannel, QStringLiteral("slow")).at(1).arguments.toInteger(), 2);
}

// ---- checked conversions --------------------------------------------------------

void TestChannels::requireConversions()
{
    // The second argument is the name of the value; it is there for the text of the error.
    QCOMPARE(requireString(QStringLiteral("x"), QStringLiteral("name")), QStringLiteral("x"));
    QCOMPARE(requireInteger(5, QStringLiteral("count")), 5);
    QCOMPARE(requireBool(true, QStringLiteral("flag")), true);
    QVERIFY(catchAs<TypeMismatchError>([] { requireString(5, QStringLiteral("name")); }));
    // 5.0 is refused though it is a whole number: the check is on the type, as the codec keeps
    // integers and reals apart.
    QVERIFY(catchAs<TypeMismatchError>([] { requireInteger(5.0, QStringLiteral("count")); }));
    // Null does not turn into 0, as it would with a plain toInteger().
    QVERIFY(catchAs<TypeMismatchError>([] { requireInteger(QCborValue(nullptr), QStringLiteral("count")); }));
    // A number is not taken for a truth value either.
    QVERIFY(catchAs<TypeMismatchError>([] { requireBool(1, QStringLiteral("flag")); }));
    // An argument that was not sent fails in the same way, and the error names it, so the caller
    // can see which one is missing.
    const auto e = catchAs<TypeMismatchError>([] { requireString(absent(), QStringLiteral("title")); });
    QVERIFY(e);
    QVERIFY(QString::fromStdString(e->what()).contains(QStringLiteral("title")));
}

QTEST_GUILESS_MAIN(TestChannels)
#include "tst_platform_channels.moc"
