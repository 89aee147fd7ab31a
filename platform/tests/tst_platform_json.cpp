// The one JSON reader: values as the library reads them, and every entry point refusing a text
// past a limit, at once and without a crash.
#include <QTest>
#include <json/json_reader.h>
#include <nlohmann/json.hpp>

using platform::JsonError;
using platform::JsonLimits;
using platform::JsonListRead;
using json = nlohmann::ordered_json;

namespace {

// Equal values of equal kinds (the library's == takes 1 and 1.0 as equal).
bool same(const json& a, const json& b) {
    if (a.type() != b.type())
        return false;
    // ordered_json keeps keys in insertion order, so walking both objects in step also compares
    // key order: {"a":1,"b":2} and {"b":2,"a":1} count as different. The size check beforehand
    // keeps y from running past the end of b.
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !same(x.value(), y.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i]))
                return false;
        return true;
    }
    // Only scalars get here, already of one kind, so equal printed text means equal value.
    return a.dump() == b.dump();
}

// Writes open levels times, then inner, then close levels times: nested(2, "[", "]") gives [[1]].
// The innermost scalar adds a value but no level of nesting.
QByteArray nested(int levels, const char* open, const char* close, const char* inner = "1") {
    QByteArray text;
    // The longest pair used here, {"a": with its closing brace, takes 6 bytes a level, so 8 a
    // level avoids regrowing at 100,000 levels.
    text.reserve(levels * 8);
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

// The list itself is a value too, so values(9) holds ten: the list and nine zeros.
QByteArray values(int count) {
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += i ? ",0" : "0";
    return text + "]";
}

// The view borrows the bytes and does not own them; the QByteArray must outlive it and stay
// unchanged while it is in use.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Takes every event.
struct Sink : nlohmann::json_sax<json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

// 64 bytes, 4 levels and 10 values: small enough that each row of limits_data can sit exactly on
// one limit or one step past it.
constexpr JsonLimits small{64, 4, 10};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests share no members, so a row cannot affect another.
class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAsTheLibrary_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("qtReads"); // Qt's parser takes a document, no byte order mark, 64-bit numbers
        QTest::newRow("object") << QByteArray(R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})") << true;
        QTest::newRow("scalar") << QByteArray(" 42 ") << false;
        QTest::newRow("text") << QByteArray(R"("x\u00e9\ud83d\ude00\n")") << false;
        // These sit at the edges of the number kinds: 18446744073709551615 is the largest unsigned
        // 64-bit integer, the next one up becomes a double, and 1e-400 is too small for a double
        // and reads as zero.
        QTest::newRow("numbers") << QByteArray(R"([0,-0,1.5,-2e3,9223372036854775807,-9223372036854775808,)"
                                               R"(18446744073709551615,18446744073709551616,1e-400,1e308])")
                                 << false;
        QTest::newRow("repeated key") << QByteArray(R"({"x":1,"y":2,"x":3})") << true;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}") << false;
        // The depth comes from JsonLimits::document() and not from a literal, so this row stays on
        // the edge when that limit changes.
        QTest::newRow("as deep as allowed") << nested(JsonLimits::document().maxDepth, "[", "]") << true;
    }
    void readsAsTheLibrary() {
        QFETCH(QByteArray, text);
        QFETCH(bool, qtReads);
        // The library's own parse sets the expected value, so a row needs no hand-written result.
        // It throws on broken text, so rows here must be valid JSON.
        const json expected = json::parse(text.constBegin(), text.constEnd());
        QVERIFY(same(platform::readJson(text), expected));
        Sink sink;
        QVERIFY(platform::readJsonEvents(view(text), sink));
        QString error;
        if (qtReads)
            QVERIFY2(platform::readQtJson(text, &error), qPrintable(error));
    }

    void brokenTextRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("text after") << QByteArray("{} x");
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xff\"]");
        QTest::newRow("lone surrogate") << QByteArray(R"(["\udc00"])");
        // Too large for a double, whose maximum is about 1.8e308, unlike the tiny 1e-400 above,
        // which is accepted.
        QTest::newRow("real beyond the doubles") << QByteArray("[1e400]");
        QTest::newRow("leading zero") << QByteArray("[01]");
    }
    void brokenTextRefused() {
        QFETCH(QByteArray, text);
        // The same refusal shows in two ways: readJson throws, while tryReadJson and readQtJson
        // return an empty result.
        QVERIFY_THROWS_EXCEPTION(JsonError, platform::readJson(text));
        QVERIFY(!platform::tryReadJson(view(text)));
        QVERIFY(!platform::readQtJson(text));
        // Checks the row itself: the library must refuse the text too, so the readers are not
        // shown to be stricter than it.
        QVERIFY(!json::accept(text.constBegin(), text.constEnd()));
    }

    // Each limit, at its edge: the last text it takes and the first it refuses, through every
    // entry point.
    void limits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("depth at the limit") << nested(4, "[", "]") << true;
        QTest::newRow("depth past the limit") << nested(5, "[", "]") << false;
        QTest::newRow("objects past the limit") << nested(5, "{\"a\":", "}") << false;
        // Nine zeros and the list around them make 10 values, the limit; the next row makes 11.
        QTest::newRow("values at the limit") << values(9) << true;
        QTest::newRow("values past the limit") << values(10) << false;
        // The two quotes count as bytes: 62 + 2 = 64 is taken, 63 + 2 = 65 is refused.
        QTest::newRow("bytes at the limit") << "\"" + QByteArray(62, 'x') + "\"" << true;
        QTest::newRow("bytes past the limit") << "\"" + QByteArray(63, 'x') + "\"" << false;
    }
    void limits() {
        QFETCH(QByteArray, text);
        QFETCH(bool, taken);
        QCOMPARE(platform::tryReadJson(view(text), small).has_value(), taken);
        Sink sink;
        // Stays false when the reader throws, so a refusal by exception and one by return value
        // compare alike.
        bool eventsTaken = false;
        try {
            eventsTaken = platform::readJsonEvents(view(text), sink, small);
        } catch (const JsonError&) {
        }
        QCOMPARE(eventsTaken, taken);
        QString error;
        const std::optional<QJsonDocument> qt = platform::readQtJson(text, &error, small);
        // The rows holding a bare string are left out, as Qt's parser wants a document; the nested
        // objects row is covered by the refusal check below.
        if (text.startsWith('['))
            QCOMPARE(qt.has_value(), taken);
        if (!taken)
            QVERIFY(!qt && !error.isEmpty());
        // A list of objects holds the limits per element.
        const QByteArray list = "[{\"a\":" + text + "},{\"b\":" + text + "}]";
        // Wrapping text as {"a":text} adds 6 bytes, one level and one value, so each limit grows
        // by just that and the element keeps text's place at the edge. The whole list may exceed
        // them: two 70-byte elements make 143 bytes against a limit of 70.
        const JsonLimits element{small.maxBytes + 6, small.maxDepth + 1, small.maxValues + 1};
        int handed = 0;
        bool listTaken = false;
        try {
            listTaken = platform::readJsonObjectList(
                            view(list), [&](json&) { ++handed; }, element)
                            .outcome == JsonListRead::read;
        } catch (const JsonError&) {
        }
        QCOMPARE(listTaken, taken);
        // Both elements carry the same text, so a refusal already happens in the first and nothing
        // is handed over.
        QCOMPARE(handed, taken ? 2 : 0);
    }

    // 100,000 levels of objects or of lists: refused by every entry point at once, the process
    // left standing.
    void deepAndLongRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("100,000 nested objects") << nested(100000, "{\"a\":", "}");
        QTest::newRow("100,000 nested lists") << nested(100000, "[", "]");
        // The first element is shallow and sound, so the depth is met only after the reader has
        // got into the list.
        QTest::newRow("deep inside a list of objects")
            << "[{\"a\":1},{\"b\":" + nested(100000, "{\"c\":", "}") + "}]";
    }
    void deepAndLongRefused() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JsonError, platform::readJson(text));
        Sink sink;
        QVERIFY_THROWS_EXCEPTION(JsonError, platform::readJsonEvents(view(text), sink));
        QString error;
        QVERIFY(!platform::readQtJson(text, &error));
        // Ties the refusal to the depth, so that an error for some other reason does not pass.
        QVERIFY2(error.contains(QLatin1String("deeper")), qPrintable(error));
        // Only the row with a list of objects starts this way; the nested lists start with [[ and
        // the nested objects with a brace.
        if (text.startsWith("[{")) {
            int handed = 0;
            QVERIFY_THROWS_EXCEPTION(JsonError,
                                     platform::readJsonObjectList(view(text), [&](json&) { ++handed; }));
        }
    }

    // The first element that is no object or that the caller rejects ends the handing over; a
    // broken text later still counts first.
    void listOutcomes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("outcome"); // -1: broken
        QTest::addColumn<int>("handed");
        QTest::newRow("read") << QByteArray(R"([{"a":1},{"a":2}])") << int(JsonListRead::read) << 2;
        QTest::newRow("not a list") << QByteArray(R"({"a":1})") << int(JsonListRead::notAList) << 0;
        // The 2 ends the handing over, so the sound object after it is not counted and handed
        // stays 1.
        QTest::newRow("not an object")
            << QByteArray(R"([{"a":1},2,{"a":3}])") << int(JsonListRead::elementNotAnObject) << 1;
        QTest::newRow("rejected") << QByteArray(R"([{"a":1},{"bad":1},{"a":3}])")
                                  << int(JsonListRead::elementRejected) << 1;
        // The first element is rejected, yet the text is cut off later, so the reader must go on
        // to the end and report the break by throwing.
        QTest::newRow("rejected, then broken") << QByteArray(R"([{"bad":1},{"a":)") << -1 << 0;
        QTest::newRow("not a list, then broken") << QByteArray(R"({"a":1,)") << -1 << 0;
    }
    void listOutcomes() {
        QFETCH(QByteArray, text);
        QFETCH(int, outcome);
        QFETCH(int, handed);
        int got = 0;
        // Throwing is how a caller rejects an element. The throw comes before the count, so got
        // holds accepted elements only.
        const auto onElement = [&](json& element) {
            if (element.contains("bad"))
                throw std::runtime_error("rejected");
            ++got;
        };
        if (outcome < 0) {
            QVERIFY_THROWS_EXCEPTION(JsonError, platform::readJsonObjectList(view(text), onElement));
            return;
        }
        const JsonListRead read = platform::readJsonObjectList(view(text), onElement);
        QCOMPARE(int(read.outcome), outcome);
        QCOMPARE(got, handed);
        // The rejection is set for a rejected element and empty for every other outcome.
        QCOMPARE(bool(read.rejection), outcome == JsonListRead::elementRejected);
    }
};

// Supplies main() with a core application and no GUI, so the test runs without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_platform_json.moc"
