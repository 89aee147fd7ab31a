// The rich-text controller over a QTextDocument: round trips, and random edits checked against
// a small reference model of the document.
#include "service/font_styles.h"
#include "rich_text_controller.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTextDocument>
#include <font_loader.h>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextList>
#include <nlohmann/json.hpp>
#include <QTest>

using namespace diary;

namespace {

// The document as lines of characters, each with its attributes; what the controller must export.
class ReferenceDocument {
public:
    // An embed and a text character that happens to be the same code unit differ by the embed
    // string alone: it is empty for text. The export decides by that string, never by c.
    struct Char {
        QChar c;
        std::string embed;
        DeltaAttributes attributes;
    };
    // Line attributes live on the break that ends the line, so each line has exactly one set, even
    // when it holds no characters.
    struct Line {
        std::vector<Char> chars;
        DeltaAttributes attributes; // the line break's
        DeltaAttributes typing;     // what is typed into the line while it is empty
    };

    // Each line break closes the current line with its op's attributes and opens the next one. The
    // delta must end in a line break: whatever follows the last one sits in the line that is
    // dropped at the end. The start document of the random test gives two lines, "ab", picture and
    // "c" in the first and "d" in the second.
    explicit ReferenceDocument(const Delta& delta) {
        m_lines.push_back({});
        for (const DeltaOp& op : delta.ops()) {
            if (op.isEmbed()) {
                m_lines.back().chars.push_back({QChar(embedCharacter), op.embed, op.attributes});
                continue;
            }
            for (const QChar c : op.text) {
                if (c == u'\n') {
                    m_lines.back().attributes = op.attributes;
                    m_lines.push_back({});
                } else {
                    m_lines.back().chars.push_back({c, {}, op.attributes});
                }
            }
        }
        m_lines.pop_back(); // after the final line break
    }

    // Each line counts one more than its characters, for its break. Lines of 4 and 1 characters
    // make 5 + 2 = 7 positions, numbered 0 to 6.
    int length() const {
        int n = 0;
        for (const Line& line : m_lines)
            n += int(line.chars.size()) + 1;
        return n;
    }

    // Models typing: new text takes the attributes of the character before it, at a line start
    // those of the line's first character, and in an empty line the remembered typing attributes.
    // Inserting "a\nb" at 1 into "xy" leaves the lines "xa" and "by".
    void insert(int position, const QString& text) {
        auto [l, o] = locate(position);
        const Line& line = m_lines[l];
        // A copy taken once for the whole text. It has to be a value: a line break in the text
        // grows m_lines, after which the reference to the line may dangle. It also keeps the style
        // going across the break instead of picking up the next line's first character.
        const DeltaAttributes base = o > 0                ? line.chars[o - 1].attributes
                                     : line.chars.empty() ? line.typing
                                                          : line.chars[0].attributes;
        for (const QChar c : text) {
            if (c == u'\n') {
                // Both halves of a split keep the line's attributes, so a break typed into a
                // centred or list line gives two such lines. The tail is copied to the new line
                // before the old one is cut at the offset.
                Line next;
                next.attributes = m_lines[l].attributes;
                next.typing = base;
                next.chars.assign(m_lines[l].chars.begin() + o, m_lines[l].chars.end());
                m_lines[l].chars.resize(o);
                m_lines.insert(m_lines.begin() + l + 1, next);
                ++l;
                o = 0;
            } else {
                m_lines[l].chars.insert(m_lines[l].chars.begin() + o, Char{c, {}, base});
                ++o;
            }
        }
    }

    // Line keys change whole lines touched by the range and work with a count of 0; other keys
    // change the characters inside the range and do nothing when it is empty. Index and end are
    // clamped to the document first.
    void format(int index, int count, std::string_view key, const std::string& value) {
        const bool lineKey = key == "align" || key == "list";
        const int start = std::clamp(index, 0, length() - 1);
        const int end = std::clamp(index + std::max(count, 0), start, length());
        if (!lineKey && end == start)
            return;
        const int first = locate(start).first;
        const int last = locate(std::max(start, end - 1)).first;
        // Document position of the current line's first character, carried along so that a
        // character's position is lineStart + i.
        int lineStart = 0;
        for (int l = 0; l < int(m_lines.size()); ++l) {
            Line& line = m_lines[l];
            if (l >= first && l <= last) {
                if (lineKey) {
                    line.attributes.set(key, value);
                } else {
                    for (int i = 0; i < int(line.chars.size()); ++i)
                        if (lineStart + i >= start && lineStart + i < end)
                            line.chars[i].attributes.set(key, value);
                    // Set for each touched line, even if the range covers just a part of it or its
                    // break. The value matters once the line is empty, for instance after a break
                    // is inserted at its start.
                    line.typing.set(key, value);
                }
            }
            lineStart += int(line.chars.size()) + 1;
        }
    }

    // Characters go in one at a time and no runs are gathered here; grouping neighbours with equal
    // attributes is left to Delta.
    Delta toDelta() const {
        Delta delta;
        for (const Line& line : m_lines) {
            for (const Char& c : line.chars) {
                if (c.embed.empty())
                    delta.insert(QString(c.c), c.attributes);
                else
                    delta.insertEmbed(c.embed, c.attributes);
            }
            delta.insert(QStringLiteral("\n"), line.attributes);
        }
        return delta;
    }

private:
    // Turns a document position into line and offset. An offset equal to the line's size means its
    // break, hence the <=. With lines of 4 and 1 characters, position 4 is {0, 4}, 5 is {1, 0},
    // and 7, past the end, falls out of the loop to {1, 1}. There must be at least one line.
    std::pair<int, int> locate(int position) const {
        for (int l = 0; l < int(m_lines.size()); ++l) {
            const int n = int(m_lines[l].chars.size());
            if (position <= n)
                return {l, position};
            position -= n + 1;
        }
        return {int(m_lines.size()) - 1, int(m_lines.back().chars.size())};
    }

    std::vector<Line> m_lines;
};

// Normalizes as well as parses, so that expected values and the controller's export can be
// compared in one form.
Delta parse(const char* json) {
    return Delta::parse(std::string(json)).normalized();
}

} // namespace

// Each private slot is run by Qt Test as a test of its own, and a slot ending in _data fills the
// table for the slot of the same name without the suffix. A renamed test must take its data slot
// along. Since the class with Q_OBJECT stands in a .cpp file, the generated .moc is included at
// the end.
class TestRichTextController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void styledLoadEqualsFormattingAfterwards_data();
    void styledLoadEqualsFormattingAfterwards();
    void randomEditsMatchTheReference_data();
    void randomEditsMatchTheReference();
    void listRunsShareOneListAndRestart();
    void formatsFollowAttributesAndStyle();
    void storedFontsDrawInBundledFaces_data();
    void storedFontsDrawInBundledFaces();
    void emojiDrawInColour_data();
    void emojiDrawInColour();
    void programmaticChangesStayOffTheUndoStack();
    void caretAndDetaching();
    void longLinesReadInPartsKeepTheContent_data();
    void longLinesReadInPartsKeepTheContent();
    void diaryParagraphsReadAsOneLine();
};

void TestRichTextController::roundTrip_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("single line break") << R"([{"insert":"\n"}])";
    QTest::newRow("attributed final line break")
        << R"([{"insert":"x"},{"insert":"\n","attributes":{"align":"center"}}])";
    QTest::newRow("inline styles")
        << R"([{"insert":"Hello ","attributes":{"font":"Lora","size":"huge","color":"#ff222222"}},)"
           R"({"insert":"site","attributes":{"link":"https://x.org"}},{"insert":"\n\n","attributes":{"align":"right"}}])";
    // Keys the editor has no format for, nested values and non-string values included, must come
    // back unchanged.
    QTest::newRow("unknown attributes")
        << R"([{"insert":"a","attributes":{"bold":true,"o":{"x":[1]}}},{"insert":"\n","attributes":{"header":1,"align":"left"}}])";
    // QTextDocument::toPlainText turns no-break spaces into ordinary ones, so an export built on
    // it would fail here. The emoji lies outside the basic plane and takes two QChars.
    QTest::newRow("no-break spaces and surrogates") << "[{\"insert\":\"a\u00a0\u00a0b \U0001F600\\n\"}]";
    // U+FFFC is the character QTextDocument uses for inline objects. Here one stands in plain text
    // right after two real embeds and must stay text. The two embeds name the same picture but
    // differ in attributes, so they must not merge.
    QTest::newRow("embeds and an object character of text")
        << "[{\"insert\":\"a\"},{\"insert\":{\"image\":\"p.jpg\"},\"attributes\":{\"size\":\"small\"}},"
           "{\"insert\":{\"image\":\"p.jpg\"}},{\"insert\":\"\uFFFCb\\n\"}]";
    // The line "gap" has no list attribute and parts two runs. The last line is empty and carries
    // two line attributes at once.
    QTest::newRow("several list runs")
        << R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two"},)"
           R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"gap\nthree"},)"
           R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"\n","attributes":{"align":"center","list":"ordered"}}])";
    QTest::newRow("line breaks inside a styled insert")
        << R"([{"insert":"a\nb\n","attributes":{"size":"small"}}])";
    // The export must escape just what nlohmann's dump does: quote, backslash, tab and bell are
    // escaped, slash and delete are written as they are.
    QTest::newRow("characters JSON escapes")
        << "[{\"insert\":\"quote \\\" back \\\\ slash / tab \\t bell \\u0007 del \\u007f\\n\"}]";
    // No letters at all: hasText() must agree with what Delta::plainText() leaves of blanks and an
    // embed.
    QTest::newRow("blanks and an embed only") << "[{\"insert\":\" \\t\u00a0\u3000\"},{\"insert\":{\"image\":\"p\"}},{\"insert\":\"\\n\\n\"}]";
}

void TestRichTextController::roundTrip() {
    QFETCH(QString, json);
    const Delta delta = Delta::parse(json.toStdString()).normalized();
    RichTextController controller;
    controller.load(delta);
    QCOMPARE(controller.delta().toJsonString(), delta.toJsonString());
    QCOMPARE(controller.contentJson(), delta.toJson());
    // The export is stored as it is: byte for byte what a parse and dump would have stored.
    QCOMPARE(controller.contentJson(), nlohmann::ordered_json::parse(controller.contentJson()).dump());
    // Positions in the controller and in the delta are the same unit, line breaks included, so an
    // index into one is valid in the other while lines are not split into parts.
    QCOMPARE(controller.length(), int(delta.length()));
    QCOMPARE(controller.hasText(), !delta.plainText().isEmpty());
}

void TestRichTextController::styledLoadEqualsFormattingAfterwards_data() {
    // The same documents again, plus two that are not normalized: nothing at all, and text that
    // ends in an embed without a line break.
    roundTrip_data();
    QTest::newRow("empty") << "[]";
    QTest::newRow("no final line break") << R"([{"insert":"a\nb","attributes":{"size":"huge"}},{"insert":{"image":"p"}}])";
}

// What a document holds, formats included (list objects by membership, not by index).
static QStringList dump(QTextDocument* doc) {
    // The format is taken by value, so dropping the object index leaves the document alone. That
    // index numbers a list within its own document and may differ between two that look the same.
    // properties() is a map sorted by key, so equal formats give equal strings.
    const auto props = [](QTextFormat format) {
        format.clearProperty(QTextFormat::ObjectIndex);
        QStringList out;
        const auto all = format.properties();
        for (auto it = all.begin(); it != all.end(); ++it)
            out << QString::number(it.key()) + u'=' + it.value().toString();
        return out.join(u';');
    };
    QStringList out;
    // The block's character format is dumped beside its fragments because an empty line has no
    // fragments; a difference in its typing format would otherwise go unseen.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        out << QStringLiteral("line %1 list:%2 typing %3")
                   .arg(props(block.blockFormat()), block.textList() ? QStringLiteral("yes") : QStringLiteral("no"),
                        props(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out << it.fragment().text() + u' ' + props(it.fragment().charFormat());
    }
    return out;
}

// Loading with a style must equal loading first and formatting the full length afterwards, in the
// export and in the document's formats. Values are JSON text, so "right" carries its own quotes.
void TestRichTextController::styledLoadEqualsFormattingAfterwards() {
    QFETCH(QString, json);
    const Delta delta = Delta::parse(json.toStdString());
    // A removal among them: an empty value takes the key away.
    const RichTextController::StyleAttributes style{
        {"align", R"("right")"}, {"font", R"("Lora")"}, {"color", R"("#ff222222")"}, {"size", ""}};
    RichTextController afterwards;
    afterwards.load(delta);
    for (const auto& [key, value] : style)
        afterwards.formatText(0, afterwards.length(), key, value);
    RichTextController atOnce;
    // The second controller starts with other text in a list, so anything a styled load fails to
    // replace shows up in the comparison.
    atOnce.load(parse(R"([{"insert":"old text"},{"insert":"\n","attributes":{"list":"ordered"}}])"));
    atOnce.load(delta, style);
    QCOMPARE(atOnce.contentJson(), afterwards.contentJson());
    QCOMPARE(dump(atOnce.document()), dump(afterwards.document()));
}

void TestRichTextController::randomEditsMatchTheReference_data() {
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make a failing row repeat the same steps each time it runs.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 19u, 2026u})
        QTest::addRow("seed %u", seed) << seed;
}

// Applies the same random step to the controller and to the reference, then compares both exports
// after each one, so a difference is caught at the step that causes it.
void TestRichTextController::randomEditsMatchTheReference() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const Delta start = parse(R"([{"insert":"ab","attributes":{"size":"huge"}},{"insert":{"image":"p"}},)"
                              R"({"insert":"c\n","attributes":{"align":"center"}},{"insert":"d"},)"
                              R"({"insert":"\n","attributes":{"list":"ordered"}}])");
    RichTextController controller;
    controller.load(start);
    ReferenceDocument reference(start);
    QCOMPARE(controller.delta(), reference.toDelta());

    const QStringList texts{"x", "yz", "\n", "a\nb", "\u00a0", "\n\n", "w\u00a0"};
    // Values are JSON text and the empty one removes the key. "x" stands for a key without a
    // format of its own, with values that are not strings.
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys{
        {"size", {"\"huge\"", "\"small\"", ""}},
        {"color", {"\"#ff222222\"", ""}},
        {"font", {"\"Lora\"", ""}},
        {"link", {"\"https://x.org\"", ""}},
        {"x", {"true", "[1]", ""}},
        {"align", {"\"center\"", "\"right\"", ""}},
        {"list", {"\"ordered\"", ""}}};
    QStringList steps;
    for (int step = 0; step < 120; ++step) {
        const int length = controller.length();
        switch (random.bounded(4)) {
        case 0: {
            const QString text = texts[random.bounded(int(texts.size()))];
            // The reference has no caret, so it is given the position the controller reports.
            // Insertions therefore wander as the caret steps move it.
            const int at = controller.selectionStart();
            steps << QStringLiteral("insert %1 at %2").arg(QString(text).replace(u'\n', u'|')).arg(at);
            controller.insertText(at, text);
            reference.insert(at, text);
            break;
        }
        case 1: {
            const auto& [key, values] = keys[random.bounded(int(keys.size()))];
            const std::string& value = values[random.bounded(int(values.size()))];
            // The range stays inside the document: with length 7 and index 5 the count is 0, 1 or
            // 2. A count of 0 is wanted too, since line keys must still act on it and other keys
            // must not.
            const int index = random.bounded(length);
            const int count = random.bounded(length - index + 1);
            steps << QStringLiteral("format %1=%2 on %3+%4")
                         .arg(QString::fromStdString(key), QString::fromStdString(value))
                         .arg(index)
                         .arg(count);
            controller.formatText(index, count, key, value);
            reference.format(index, count, key, value);
            break;
        }
        case 2:
            steps << QStringLiteral("clear list at %1").arg(controller.selectionStart());
            // The caret is read before clearList() runs, so both sides work from the same
            // position. Clearing equals formatting the caret's line with an empty list value.
            reference.format(controller.selectionStart(), 0, "list", {});
            controller.clearList();
            break;
        default: {
            // Positions outside the text are taken as its ends.
            const int caret = int(random.bounded(length + 4)) - 2;
            steps << QStringLiteral("caret %1").arg(caret);
            controller.setSelection(caret, caret);
            break;
        }
        }
        // Tested with a plain if first because a failing QCOMPARE returns from the function at
        // once; the list of steps has to be printed before that.
        if (controller.delta() != reference.toDelta() ||
            controller.contentJson() != reference.toDelta().toJson()) {
            qWarning().noquote() << steps.join(QStringLiteral("\n"));
            QCOMPARE(controller.delta().toJsonString(), reference.toDelta().toJsonString());
            QCOMPARE(controller.contentJson(), reference.toDelta().toJson());
        }
    }
}

// Neighbouring list lines share one QTextList, and a line without the attribute ends the run, so
// numbering restarts after it. The lines a, b, c and d start at 0, 2, 4 and 6, and c is the one
// outside a list.
void TestRichTextController::listRunsShareOneListAndRestart() {
    RichTextController controller;
    controller.load(parse(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
                          R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"c\nd"},)"
                          R"({"insert":"\n","attributes":{"list":"ordered"}}])"));
    QTextDocument* doc = controller.document();
    QTextList* first = doc->findBlockByNumber(0).textList();
    QVERIFY(first);
    QCOMPARE(doc->findBlockByNumber(1).textList(), first);
    QCOMPARE(doc->findBlockByNumber(2).textList(), nullptr);
    QTextList* second = doc->findBlockByNumber(3).textList();
    QVERIFY(second && second != first);
    // itemNumber counts from 0 within its list, so 0 here means that "d" is numbered as a first
    // item again.
    QCOMPARE(second->itemNumber(doc->findBlockByNumber(3)), 0);
    QCOMPARE(controller.listLinePositions(), (QList<int>{0, 2, 6}));

    // Joining the runs makes them one list; Enter in a list line stays in it.
    controller.formatText(4, 0, "list", "\"ordered\"");
    QCOMPARE(doc->findBlockByNumber(3).textList(), first);
    // Position 1 is the end of "a", so an empty line appears as block 1. The four joined lines
    // become five.
    controller.insertText(1, QStringLiteral("\n"));
    QCOMPARE(doc->findBlockByNumber(1).textList(), first);
    QCOMPARE(first->count(), 5);
    // Position 1 is still in the first line after that break, so clearList() takes out block 0
    // alone and the lines below stay in the list.
    controller.setSelection(1, 1);
    QVERIFY(controller.caretInList());
    controller.clearList();
    QVERIFY(!controller.caretInList());
    QCOMPARE(doc->findBlockByNumber(0).textList(), nullptr);
    QCOMPARE(doc->findBlockByNumber(0).blockFormat().indent(), 0);

    // A picture kind leaves the number out: the overlay draws it.
    controller.setListPicture(QUrl(QStringLiteral("qrc:/bullet.svg")), false, 18);
    QCOMPARE(doc->findBlockByNumber(1).textList(), nullptr);
    // Out of the list but still indented, so the text keeps its place while the marker is drawn
    // elsewhere. The cleared line must not gain an indent from this.
    QCOMPARE(doc->findBlockByNumber(1).blockFormat().indent(), 1);
    QCOMPARE(doc->findBlockByNumber(0).blockFormat().indent(), 0);
    controller.setListPicture({}, false, 18);
    QVERIFY(doc->findBlockByNumber(1).textList());
    QCOMPARE(doc->findBlockByNumber(1).textList()->format().style(), QTextListFormat::ListDecimal);
}

void TestRichTextController::formatsFollowAttributesAndStyle() {
    RichTextController controller;
    controller.load(parse(R"([{"insert":"H","attributes":{"size":"huge","color":"#ff222222","font":"Lora"}},)"
                          R"({"insert":"l","attributes":{"link":"https://x.org","size":"small"}},)"
                          R"({"insert":"\n","attributes":{"align":"center"}}])"));
    QTextDocument* doc = controller.document();
    const auto formatAt = [doc](int position) {
        QTextCursor c(doc);
        // QTextCursor::charFormat() describes the character before the cursor, so the cursor goes
        // one past the character asked about.
        c.setPosition(position + 1);
        return c.charFormat();
    };
    QCOMPARE(formatAt(0).property(QTextFormat::FontPixelSize).toInt(), 20);
    QCOMPARE(formatAt(0).foreground().color(), QColor(0x22, 0x22, 0x22));
    QCOMPARE(formatAt(0).fontFamilies().toStringList(), QStringList{"Lora"});
    QCOMPARE(formatAt(1).property(QTextFormat::FontPixelSize).toInt(), 16);
    QCOMPARE(formatAt(1).anchorHref(), QStringLiteral("https://x.org"));
    QCOMPARE(doc->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    QCOMPARE(RichTextController::colorAttribute(QColor(0x22, 0x22, 0x22)), QStringLiteral("#ff222222"));
    // The colour is written as one hexadecimal number, alpha first, with no leading zeros: alpha
    // 0, red 0, green ff, blue 0 is 0x0000ff00 and becomes "#ff00". An opaque colour keeps all
    // eight digits.
    QCOMPARE(RichTextController::colorAttribute(QColor::fromRgba(0x0000ff00)), QStringLiteral("#ff00"));

    const QString before = controller.delta().toJsonString();
    // A font style changes how attributes look, not what is stored: "huge" goes from 20 to 22
    // pixels here, yet the export at the end must equal the one taken before.
    controller.setFontStyle(FontStyleType::caveat);
    QCOMPARE(formatAt(0).property(QTextFormat::FontPixelSize).toInt(), 22);
    controller.setFontStyle(FontStyleType::gloria);
    QCOMPARE(formatAt(1).property(QTextFormat::FontPixelSize).toInt(), 16);
    QCOMPARE(doc->begin().blockFormat().lineHeight(), 160.0);
    QCOMPARE(controller.delta().toJsonString(), before);
}

void TestRichTextController::storedFontsDrawInBundledFaces_data() {
    QTest::addColumn<QString>("stored"); // the "font" attribute as entries keep it
    QTest::addColumn<QString>("family"); // the bundled file's family
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::newRow("base") << "Nunito" << "Nunito" << 400 << false;
    QTest::newRow("bold") << "Nunito-Bold" << "Nunito" << 700 << false;
    QTest::newRow("italic") << "Nunito-Italic" << "Nunito" << 400 << true;
    QTest::newRow("template question") << "Nunito-SemiBold" << "Nunito" << 600 << false;
    QTest::newRow("dmSerif") << "DMSerifDisplay" << "DM Serif Display" << 400 << false;
    QTest::newRow("lora") << "Lora" << "Lora" << 400 << false;
    QTest::newRow("merienda") << "Merienda" << "Merienda" << 400 << false;
    QTest::newRow("special") << "SpecialElite" << "Special Elite" << 400 << false;
    QTest::newRow("gloria") << "GloriaHallelujah" << "Gloria Hallelujah" << 400 << false;
    QTest::newRow("berkshire") << "BerkshireSwash" << "Berkshire Swash" << 400 << false;
    QTest::newRow("caveat") << "Caveat" << "Caveat" << 400 << false;
    QTest::newRow("garamond") << "EBGaramond" << "EB Garamond" << 400 << false;
    QTest::newRow("slab") << "RobotoSlab" << "Roboto Slab" << 400 << false;
}

// Loads the fonts, puts one stored name into a document and checks which face the system really
// picks for it. Stored names may lack the family's spaces or carry a weight, as in
// "Nunito-SemiBold", which must give Nunito at 600.
void TestRichTextController::storedFontsDrawInBundledFaces() {
    QFETCH(QString, stored);
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    // What the app loads at start: the kit's Nunito faces and the font styles' files.
    QStringList bundled = plinth::FontLoader::ensureLoaded();
    // A name that is not a family itself stands for the file's family (its first substitute).
    for (const QString& name : FontStyles::loadFonts().families)
        bundled << (QFontDatabase::hasFamily(name) ? name : QFont::substitute(name));
    // Checked first so that absent font files fail with a plain message rather than as a puzzling
    // family mismatch below.
    QVERIFY2(bundled.contains(family, Qt::CaseInsensitive), qPrintable(family + QStringLiteral(" is not bundled (run scripts/setup)")));

    RichTextController controller;
    controller.load(parse(QStringLiteral(R"([{"insert":"Aa","attributes":{"font":"%1"}},{"insert":"\n"}])")
                              .arg(stored)
                              .toStdString()
                              .c_str()));
    QTextCursor c(controller.document());
    c.setPosition(1);
    // QFontInfo tells the font that was matched, while QFont would merely repeat what was asked
    // for. A silent fallback to another family therefore fails here.
    const QFontInfo shown(c.charFormat().font());
    QCOMPARE(shown.family(), family);
    QCOMPARE(shown.weight(), weight);
    QCOMPARE(shown.italic(), italic);
    // The face is a file's own, not one drawn heavier or slanted from another.
    QVERIFY2(QFontDatabase::styles(family).contains(shown.styleName()), qPrintable(shown.styleName()));
}

void TestRichTextController::emojiDrawInColour_data() {
    QTest::addColumn<QString>("stored"); // the "font" attribute as entries keep it
    QTest::newRow("base") << "Nunito";
    QTest::newRow("template question") << "Nunito-SemiBold";
}

// A heart typed into an entry in the plain style is the red one of the colour emoji font, not
// a black outline from a text font that happens to have the character.
void TestRichTextController::emojiDrawInColour() {
    QFETCH(QString, stored);
    plinth::FontLoader::ensureLoaded();
    FontStyles::loadFonts();
    RichTextController controller;
    controller.load(Delta::parse(QStringLiteral(R"([{"insert":"A \u2764\ufe0f","attributes":{"font":"%1","size":"huge"}},{"insert":"\n"}])")
                                     .arg(stored)
                                     .toStdString())
                        .normalized());
    QImage picture(200, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    controller.document()->drawContents(&painter);
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Counts clearly red pixels. White, black and the greys between them have equal
            // channels and cannot pass, so a heart drawn as a black outline adds nothing.
            red += c.red() > 180 && c.green() < 100 && c.blue() < 100;
        }
    // Asks for a patch of colour rather than a stray pixel.
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
}

void TestRichTextController::programmaticChangesStayOffTheUndoStack() {
    RichTextController controller;
    controller.load(parse(R"([{"insert":"abc\n"}])"));
    QTextDocument* doc = controller.document();
    QVERIFY(!doc->isUndoAvailable());
    // Four positions cover "abc" and its break. The export after the undo shows the size on the
    // text alone, since the break takes line keys only from this call's kind of range.
    controller.formatText(0, 4, "size", "\"huge\"");
    QVERIFY(!doc->isUndoAvailable());
    controller.insertText(3, QStringLiteral("d"));
    QVERIFY(doc->isUndoAvailable());
    // Undo takes back the typed "d" but leaves the size, which was set without an undo step.
    doc->undo();
    QCOMPARE(controller.delta().toJsonString(),
             QStringLiteral(R"([{"insert":"abc","attributes":{"size":"huge"}},{"insert":"\n"}])"));

    // A typed line break in a list and the list's upkeep are one undo step.
    const Delta list =
        parse(R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b\n"}])");
    controller.load(list);
    // The break is typed at the end of "a", so the new line joins its list. One undo must bring
    // back both the text and the list's single item, with nothing left to undo.
    controller.insertText(1, QStringLiteral("\n"));
    QCOMPARE(doc->begin().textList()->count(), 2);
    doc->undo();
    QCOMPARE(controller.delta(), list);
    QCOMPARE(doc->begin().textList()->count(), 1);
    QVERIFY(!doc->isUndoAvailable());
}

void TestRichTextController::caretAndDetaching() {
    RichTextController controller;
    controller.load(parse(R"([{"insert":"ab\n"}])"));
    QSignalSpy changes(&controller, &RichTextController::changed);
    // Both ends are clamped. In "ab\n" the last caret position is 2, before the final break, so 99
    // becomes 2. Each call here gives one changed signal, and so does the insertion below,
    // although it alters the text.
    controller.setSelection(-5, -1);
    QCOMPARE(controller.selectionStart(), 0);
    controller.setSelection(1, 99);
    QCOMPARE(controller.selectionEnd(), 2);
    QCOMPARE(changes.size(), 2);
    controller.insertText(2, QStringLiteral("c"));
    QCOMPARE(changes.size(), 3);
    controller.formatText(1, 1, "size", R"("huge")");
    controller.formatText(0, 0, "align", R"("right")");
    // The caret stands between "b", which is huge, and "c", which is not. The style comes from the
    // character before the caret, together with the line's alignment.
    controller.setSelection(2, 2);
    QCOMPARE(controller.styleAtCaret().toJson(), std::string(R"({"align":"right","size":"huge"})"));
    controller.formatText(0, 4, "size", {});
    controller.formatText(0, 0, "align", {});
    controller.detach(); // not attached: nothing changes
    QCOMPARE(controller.delta().toJsonString(), QStringLiteral(R"([{"insert":"abc\n"}])"));
}

// The macro supplies main() and merely names the class, so test bodies may follow it. The tests
// need the GUI application it creates: fonts and the clipboard depend on one.
QTEST_MAIN(TestRichTextController)
// A paragraph of the length a diary holds is read as one block: a part would start a new line
// on screen in the middle of a sentence.
void TestRichTextController::diaryParagraphsReadAsOneLine() {
    const QString paragraph = QStringLiteral("quiet morning light over the garden ").repeated(400).trimmed();
    // The phrase has 36 characters; 400 of them less the trimmed blank make 14,399.
    QVERIFY(paragraph.size() > 12000);
    const std::string json =
        nlohmann::ordered_json::array({{{"insert", (paragraph + u'\n' + paragraph + u'\n').toStdString()}}}).dump();
    RichTextController controller;
    // Set before loading, because lines are split into parts for reading only; an editable
    // controller would not put the limit to the test.
    controller.setReadOnly(true);
    controller.load(Delta::parse(json).normalized());
    QCOMPARE(controller.document()->blockCount(), 2);
    QCOMPARE(controller.document()->firstBlock().text(), paragraph);
    QCOMPARE(controller.document()->lastBlock().text(), paragraph);
}

// Read-only, a long line lies in the document as parts of bounded length (a view lays out and
// draws a block whole); its content, length aside, and its copy are the line's, and once editable
// it is one line again with the caret where it was.
void TestRichTextController::longLinesReadInPartsKeepTheContent_data() {
    QTest::addColumn<QString>("line");       // repeated to a line of 50,000 characters and more
    QTest::addColumn<QString>("attributes"); // of its line break
    QTest::newRow("prose, centred") << QStringLiteral("river walk and tapas ") << R"({"align":"center"})";
    QTest::newRow("one word, a list line") << QStringLiteral("w") << R"({"list":"ordered"})";
}

void TestRichTextController::longLinesReadInPartsKeepTheContent() {
    QFETCH(QString, line);
    QFETCH(QString, attributes);
    // Both rows come to 50,001 characters: 50000 / 21 + 1 = 2381 repeats of the 21-character
    // phrase, or 50,001 of the single letter.
    const QString text = line.repeated(50000 / line.size() + 1);
    const std::string json =
        nlohmann::ordered_json::array(
            {{{"insert", "Before\n"}},
             {{"insert", text.toStdString()}, {"attributes", {{"size", "small"}}}},
             {{"insert", "\n"}, {"attributes", nlohmann::ordered_json::parse(attributes.toStdString())}},
             {{"insert", "after\n"}}})
            .dump();
    const Delta delta = Delta::parse(json).normalized();
    RichTextController controller;
    controller.setReadOnly(true);
    controller.load(delta);
    QTextDocument* doc = controller.document();
    // The 2 stands for the lines before and after. The division rounds down, so the long line must
    // fill at least one block more than the quotient.
    QVERIFY(doc->blockCount() > 2 + text.size() / RichTextController::longLinePart);
    int longest = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        longest = qMax(longest, block.length());
    // QTextBlock::length() counts the block's separator, hence the 1 on top of the part's limit.
    QVERIFY2(longest <= RichTextController::longLinePart + 1, qPrintable(QString::number(longest)));
    // Each part is set like its line.
    const Qt::Alignment alignment = doc->findBlockByNumber(1).blockFormat().alignment();
    QCOMPARE(doc->findBlockByNumber(doc->blockCount() - 2).blockFormat().alignment(), alignment);
    QCOMPARE(doc->findBlockByNumber(2).blockFormat().alignment(), alignment);
    QCOMPARE(controller.contentJson(), delta.toJson());
    QCOMPARE(controller.delta().toJsonString(), delta.toJsonString());
    // However many blocks the line fills, it is one list line. Its second part is outside any
    // list, or it would get a number of its own.
    QCOMPARE(controller.listLinePositions().size(), attributes.contains(u"list") ? 1 : 0);
    QCOMPARE(doc->findBlockByNumber(2).textList(), nullptr);
    // Emptied first so that text left from earlier cannot pass for the copy. The copied range
    // stops before the final break, and the breaks between parts must not appear in the result.
    QGuiApplication::clipboard()->clear();
    controller.copy(0, controller.length() - 1, QStringLiteral("keyboard"));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Before\n") + text + QStringLiteral("\nafter"));

    // A position in the line after it, once editable.
    const int read = doc->lastBlock().position() + 2;
    // Asked while the parts still exist, since it maps a position in the split document to one in
    // the joined line. The caret must land there once the controller is editable.
    const int editable = controller.editablePosition(read);
    controller.setSelection(read, read);
    controller.setReadOnly(false);
    QCOMPARE(doc->blockCount(), 3);
    QCOMPARE(controller.length(), int(delta.length()));
    QCOMPARE(controller.selectionStart(), editable);
    // "after\n" is 6 long, so its line starts at length - 6, and the caret is 2 further on.
    QCOMPARE(editable, int(delta.length()) - 6 + 2);
    QCOMPARE(controller.contentJson(), delta.toJson());
    QCOMPARE(doc->findBlockByNumber(1).blockFormat().alignment(), alignment);
    QCOMPARE(controller.listLinePositions().size(), attributes.contains(u"list") ? 1 : 0);
}

#include "tst_rich_text_controller.moc"
