// The entry's rich-text document: parsing, writing, normalising, length, plain text and the
// fix-ups of opening.
#include <QTest>
#include <document/delta.h>
#include <json/json_limits.h>

using namespace diary;

// Two readers take the same stored text: Delta::parse builds the document, and Delta::plainTextOf
// goes straight to the plain text. The tests give both the same input, because they have to
// accept, refuse and read it alike. Text that isn't JSON raises DeltaFormatError, JSON of the
// wrong shape DeltaTypeError.
class TestEntryDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseErrors_data();
    void parseErrors();
    void invalidUtf8IsNotJson();
    void pastTheReadersLimitsIsNotJson_data();
    void pastTheReadersLimitsIsNotJson();
    void longBodyReads();
    void writeAndNormalise_data();
    void writeAndNormalise();
    void opening_data();
    void opening();
    void attributesKeepOrder();
};

// "[{" breaks off and is not JSON; "5" is valid JSON but not a list of objects, so it is the other
// error.
void TestEntryDocument::parseErrors_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("notJson");
    QTest::newRow("not JSON") << "[{" << true;
    QTest::newRow("trailing text") << R"([{"insert":"x"}] x)" << true;
    QTest::newRow("object") << R"({"insert":"x"})" << false;
    QTest::newRow("text") << R"("x")" << false;
    QTest::newRow("element is text") << R"(["x"])" << false;
    QTest::newRow("element is list") << R"([[{"insert":"x"}]])" << false;
    // One wrong element refuses the whole list; the good one before it is not kept.
    QTest::newRow("element is null") << R"([{"insert":"x"},null])" << false;
    QTest::newRow("number") << "5" << false;
    // The readers refuse an empty text, while openEntryContent turns it into an empty document, as
    // the opening rows show.
    QTest::newRow("empty text") << "" << true;
}

void TestEntryDocument::parseErrors() {
    QFETCH(QString, json);
    QFETCH(bool, notJson);
    if (notJson) {
        QVERIFY_THROWS_EXCEPTION(DeltaFormatError, Delta::parse(json.toStdString()));
        QVERIFY_THROWS_EXCEPTION(DeltaFormatError, Delta::plainTextOf(json.toStdString()));
    } else {
        QVERIFY_THROWS_EXCEPTION(DeltaTypeError, Delta::parse(json.toStdString()));
        QVERIFY_THROWS_EXCEPTION(DeltaTypeError, Delta::plainTextOf(json.toStdString()));
    }
}

// Bytes that are not UTF-8 inside a text are refused by both readers, whatever the shape.
void TestEntryDocument::invalidUtf8IsNotJson() {
    // Kept as a std::string because a QString would replace the bad byte on the way. 0xff occurs
    // nowhere in valid UTF-8.
    const std::string json = "[{\"insert\":\"a\xff\\n\"}]";
    QVERIFY_THROWS_EXCEPTION(DeltaFormatError, Delta::parse(json));
    QVERIFY_THROWS_EXCEPTION(DeltaFormatError, Delta::plainTextOf(json));
}

// Content past the JSON reader's limits is refused as not JSON, at once, by both readers.
void TestEntryDocument::pastTheReadersLimitsIsNotJson_data() {
    // Bytes and not QString, so these very large texts reach the readers without a conversion.
    QTest::addColumn<QByteArray>("json");
    // Wraps a 1 in the given number of levels: nested(2, "[", "]") gives "[[1]]".
    const auto nested = [](int levels, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    QTest::newRow("100,000 nested objects in an embed") << QByteArray::fromStdString(
        R"([{"insert":)" + nested(100000, R"({"a":)", "}") + R"(},{"insert":"\n"}])");
    QTest::newRow("100,000 nested lists in the attributes") << QByteArray::fromStdString(
        R"([{"insert":"x\n","attributes":{"a":)" + nested(100000, "[", "]") + "}}]");
    // The text alone has maxBytes letters, and the 17 characters around it put the whole over the
    // limit.
    QTest::newRow("larger than the limit") << QByteArray::fromStdString(
        R"([{"insert":")" + std::string(platform::JsonLimits::document().maxBytes, 'x') + R"(\n"}])");
}

void TestEntryDocument::pastTheReadersLimitsIsNotJson() {
    QFETCH(QByteArray, json);
    // Only a view: json has to stay alive while it is used. The size is passed along, so nothing
    // depends on a closing zero byte.
    const std::string_view text(json.constData(), std::size_t(json.size()));
    QVERIFY_THROWS_EXCEPTION(DeltaFormatError, Delta::parse(text));
    QVERIFY_THROWS_EXCEPTION(DeltaFormatError, Delta::plainTextOf(text));
}

// A body of 2 MB, formatted word by word, is well within the limits.
void TestEntryDocument::longBodyReads() {
    std::string json = "[";
    std::size_t words = 0;
    // 2u << 20 is 2,097,152 bytes; the loop stops at the first length that reaches it.
    while (json.size() < (2u << 20)) {
        // Each pass ends in a comma, so the list is valid only with the closing line break added
        // after the loop.
        json += R"({"insert":"word"},{"insert":" ","attributes":{"bold":true}},)";
        ++words;
    }
    json += R"({"insert":"\n"}])";
    const Delta delta = Delta::parse(json);
    // Each word brings five characters, four letters and a space. Three words would give 15, and
    // 14 once the last space is cut.
    QCOMPARE(Delta::plainTextOf(json).size(), qsizetype(words * 5 - 1)); // without the last space and line break
    QVERIFY(!delta.toJson().empty());
}

// Parsed, normalised and written again; with the length in caret units and the plain text.
void TestEntryDocument::writeAndNormalise_data() {
    // "written" is the normalised JSON, compared character by character, so the order of keys and
    // the escapes count too.
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("plainText");
    QTest::newRow("empty") << "[]"
                           << "[]" << 0 << "";
    // Length 14 is 6 for "Hello ", 1 for the image and 7 for "world" with two line breaks. The
    // plain text drops the image and the breaks at the end.
    QTest::newRow("embed left out of the text")
        << R"([{"insert":"Hello "},{"insert":{"image":"a.jpg"}},{"insert":"world\n\n"}])"
        << R"([{"insert":"Hello "},{"insert":{"image":"a.jpg"}},{"insert":"world\n\n"}])" << 14
        << "Hello world";
    // "a" and "b" join because their attributes match in content and order. The empty insert
    // disappears, and "insert" is written first even where the source had it second.
    QTest::newRow("equal attributes merge, order kept")
        << R"([{"attributes":{"size":"huge","color":"#ff222222"},"insert":"a"},)"
           R"({"insert":"b","attributes":{"size":"huge","color":"#ff222222"}},{"insert":""},{"insert":"c\n"}])"
        << R"([{"insert":"ab","attributes":{"size":"huge","color":"#ff222222"}},{"insert":"c\n"}])" << 4
        << "abc";
    // Attributes are compared in their order, so the same two pairs turned round keep the letters
    // apart.
    QTest::newRow("same keys in another order do not merge")
        << R"([{"insert":"a","attributes":{"font":"Lora","size":"small"}},)"
           R"({"insert":"b","attributes":{"size":"small","font":"Lora"}}])"
        << R"([{"insert":"a","attributes":{"font":"Lora","size":"small"}},)"
           R"({"insert":"b","attributes":{"size":"small","font":"Lora"}}])"
        << 2 << "ab";
    QTest::newRow("embeds never merge")
        << R"([{"insert":{"image":"a"}},{"insert":{"image":"a"}}])"
        << R"([{"insert":{"image":"a"}},{"insert":{"image":"a"}}])" << 2 << "";
    // The emoji takes two UTF-16 units; with "x" and the line break that makes 4.
    QTest::newRow("surrogate pairs count two") << R"([{"insert":"\ud83d\ude00x\n"}])"
                                               << "[{\"insert\":\"\U0001F600x\\n\"}]" << 4 << "\U0001F600x";
    // The control character is written as an escape and the no-break space as itself. In the plain
    // text the no-break space before the line break is cut along with it, while the one between
    // "a" and "b" stays.
    QTest::newRow("escapes, no-break space kept inside, cut at the end")
        << R"([{"insert":"q\"\\\t\u0001 a\u00a0b\u00a0\n"}])"
        << "[{\"insert\":\"q\\\"\\\\\\t\\u0001 a\u00a0b\u00a0\\n\"}]" << 11 << "q\"\\\t\x01 a\u00a0b";
    // Attributes given as a list are dropped but their text stays; an operation without a text or
    // object to insert goes altogether.
    QTest::newRow("retain and attribute lists dropped")
        << R"([{"retain":3},{"insert":"a","attributes":[1]},{"insert":5}])"
        << R"([{"insert":"a"}])" << 1 << "a";
    // The last value wins but the key keeps its first place: size stays ahead of font and becomes
    // "small". For "e" the last "attributes" is 7, not an object, so it ends up with none.
    QTest::newRow("a repeated key counts with its last value")
        << R"([{"insert":"a","insert":"b","attributes":{"size":"huge","font":"Lora","size":"small"}},)"
           R"({"insert":{"image":"x"},"insert":"c"},{"insert":"d","insert":{"image":"y"}},)"
           R"({"insert":"e","attributes":{"size":"huge"},"attributes":7}])"
        << R"([{"insert":"b","attributes":{"size":"small","font":"Lora"}},{"insert":"c"},{"insert":{"image":"y"}},)"
           R"({"insert":"e"}])"
        << 4 << "bce";
    // The line break inside the embed is part of its data, so it counts neither in the length of 1
    // nor in the plain text.
    QTest::newRow("nested embed, insert as a list skipped")
        << R"([ {"insert" : {"image" : {"p": [1, 2.5, "\n", {}]}, "w": []}} , {"insert": ["x"]} ])"
        << R"([{"insert":{"image":{"p":[1,2.5,"\n",{}]},"w":[]}}])" << 1 << "";
    QTest::newRow("unknown attributes of any kind kept")
        << R"([{"insert":"a","attributes":{"bold":true,"n":-1.5,"o":{"x":[1,null]}}}])"
        << R"([{"insert":"a","attributes":{"bold":true,"n":-1.5,"o":{"x":[1,null]}}}])" << 1 << "a";
}

void TestEntryDocument::writeAndNormalise() {
    QFETCH(QString, json);
    QFETCH(QString, written);
    QFETCH(int, length);
    QFETCH(QString, plainText);
    const Delta delta = Delta::parse(json.toStdString()).normalized();
    QCOMPARE(delta.toJsonString(), written);
    QCOMPARE(delta.length(), length);
    QCOMPARE(delta.plainText(), plainText);
    // Read from the stored JSON, not from the normalised document: both ways have to end in the
    // same text.
    QCOMPARE(Delta::plainTextOf(json.toStdString()), plainText);
    // Holds because delta is already normalised; reading back what it wrote must change nothing.
    QCOMPARE(Delta::parse(delta.toJson()), delta);
}

void TestEntryDocument::opening_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    QTest::newRow("empty text") << ""
                                << R"([{"insert":"\n"}])";
    QTest::newRow("empty list") << "[]"
                                << R"([{"insert":"\n"}])";
    // The break is added to the last text and does not become an insert of its own.
    QTest::newRow("no final line break") << R"([{"insert":"x"}])"
                                         << R"([{"insert":"x\n"}])";
    QTest::newRow("plain final line break") << R"([{"insert":"x\n"}])"
                                            << R"([{"insert":"x\n"}])";
    // A final line break with attributes already ends the document, so no plain one is added after
    // it.
    QTest::newRow("attributed final line break kept as it is")
        << R"([{"insert":"x"},{"insert":"\n","attributes":{"align":"center"}}])"
        << R"([{"insert":"x"},{"insert":"\n","attributes":{"align":"center"}}])";
    // An embed can't take text, so here the break becomes a separate insert.
    QTest::newRow("embed last") << R"([{"insert":{"image":"a"}}])"
                                << R"([{"insert":{"image":"a"}},{"insert":"\n"}])";
    // Only the key changes, from "a" to "link", for http and https addresses; the value stays as
    // it was.
    QTest::newRow("a with http becomes link")
        << R"([{"insert":"w","attributes":{"a":"https://x.org"}},{"insert":"v","attributes":{"a":"http://y"}},{"insert":"\n"}])"
        << R"([{"insert":"w","attributes":{"link":"https://x.org"}},{"insert":"v","attributes":{"link":"http://y"}},{"insert":"\n"}])";
    QTest::newRow("a with mailto stays")
        << R"([{"insert":"m","attributes":{"a":"mailto:me@x.org"}},{"insert":"\n"}])"
        << R"([{"insert":"m","attributes":{"a":"mailto:me@x.org"}},{"insert":"\n"}])";
}

void TestEntryDocument::opening() {
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    QCOMPARE(openEntryContent(stored).toJsonString(), opened);
}

void TestEntryDocument::attributesKeepOrder() {
    // Values are held as JSON, so a text carries its own quotes here. setText() takes the bare
    // text and adds them.
    DeltaAttributes a{{"size", "\"huge\""}, {"font", "\"Lora\""}};
    a.setText("color", QStringLiteral("#ff222222"));
    // Setting a key that exists replaces its value in place: size stays first, while the new color
    // went to the end. Order matters because attributes in another order don't merge.
    a.setText("size", QStringLiteral("small"));
    QCOMPARE(a.toJson(), std::string(R"({"size":"small","font":"Lora","color":"#ff222222"})"));
    a.remove("font");
    QCOMPARE(a.toJson(), std::string(R"({"size":"small","color":"#ff222222"})"));
    // text() gives the value without its JSON quotes, the counterpart of setText().
    QCOMPARE(a.text("size"), QStringLiteral("small"));
    QVERIFY(!a.contains("font"));
    QCOMPARE(DeltaAttributes::fromJson(a.toJson()), a);
}

// Runs without an application object, which is enough as nothing here needs an event loop or a
// window.
QTEST_APPLESS_MAIN(TestEntryDocument)
#include "tst_entry_document.moc"
