// Which font draws each piece of a text, in a Widgets window and in a QML view, with the fonts
// and fallbacks the app sets up as it starts: the colour emoji font draws the emoji and nothing
// else; letters, digits and spaces come from the text font.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <font_loader.h>
#include <localizations/plinth_localizations.h>
#include <plinth_theme.h>

namespace {
// What is expected of the font of one piece of a sample.
enum class Drawn { byTextFont, notByEmojiFont, byCjkFont, byEmojiFont };

struct Piece {
    QString text;
    Drawn drawn;
};

// The families of the glyphs that draw text[from, from + length).
QStringList familiesOf(const QFont& font, const QString& text, int from, int length)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList out;
    for (const QGlyphRun& run : layout.glyphRuns(from, length))
        if (!run.glyphIndexes().isEmpty())
            out << run.rawFont().familyName();
    out.removeDuplicates();
    return out;
}
} // namespace

class TestWindowFonts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachPieceFromItsFont_data();
    void eachPieceFromItsFont();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QQuickView> m_view;
};

void TestWindowFonts::initTestCase()
{
    // As the app starts: the kit's fonts are added on a thread while the texts give the default
    // font its fallbacks; the fonts then come in.
    plinth::FontLoader::startLoading();
    plinth::PlinthLocalizations::load(QStringLiteral("en"), QString());
    plinth::FontLoader::applyApplicationFallbacks(QStringLiteral("en"));
    QVERIFY(plinth::FontLoader::ensureLoaded().contains(QStringLiteral("Nunito")));
    QVERIFY2(QFontInfo(QFont(plinth::FontLoader::emojiFamily())).family() == plinth::FontLoader::emojiFamily(),
             "the colour emoji font is needed (package fonts-noto-color-emoji)");

    m_window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(m_window.get());
    auto* label = new QLabel(QStringLiteral("IMG_0001.jpg"), m_window.get());
    label->setObjectName(QStringLiteral("plain"));
    auto* title = new QLabel(QStringLiteral("Your opinion helps us"), m_window.get());
    title->setObjectName(QStringLiteral("title"));
    QFont bold = title->font(); // as the native windows make their titles
    bold.setPixelSize(17);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(label);
    column->addWidget(title);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    m_view = std::make_unique<QQuickView>();
    QQmlComponent component(m_view->engine());
    component.setData("import QtQuick\nText { objectName: \"plain\"; text: \"4 KiB\" }\n", QUrl());
    auto* text = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(text, qPrintable(component.errorString()));
    text->setParent(m_view.get());
    text->setParentItem(m_view->contentItem());
    m_view->resize(300, 200);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestWindowFonts::eachPieceFromItsFont_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("Widgets label") << m_window->findChild<QLabel*>(QStringLiteral("plain"))->font();
    QTest::newRow("Widgets bold title") << m_window->findChild<QLabel*>(QStringLiteral("title"))->font();
    QTest::newRow("Widgets label in a dialog") << QApplication::font("QDialog");
    QTest::newRow("QML text without a style")
        << m_view->contentItem()->childItems().value(0)->property("font").value<QFont>();
    QTest::newRow("QML text of the kit's style") << plinth::PlinthTheme(false, Qt::black).baseTextStyle().font();
}

void TestWindowFonts::eachPieceFromItsFont()
{
    QFETCH(QFont, font);
    const QList<Piece> pieces{
        {QStringLiteral("IMG_0001.jpg"), Drawn::byTextFont},
        {QStringLiteral("444 KiB #3 *"), Drawn::byTextFont},
        {QStringLiteral("Your opinion helps us"), Drawn::byTextFont},
        {QStringLiteral("مرحبا"), Drawn::notByEmojiFont},
        {QStringLiteral("日记"), Drawn::byCjkFont},
        {QStringLiteral("❤️"), Drawn::byEmojiFont},
        {QStringLiteral("🌞"), Drawn::byEmojiFont},
    };
    // Pieces one after another, each with a space before it: the spaces are text too. A
    // variation selector (U+FE0F after the heart) draws nothing and is shaped in one cluster
    // with its emoji, whichever font has it: it is left out here, and its width checked below.
    QString sample;
    QList<int> starts;
    QList<int> lengths;
    for (const Piece& piece : pieces) {
        sample += u' ';
        starts << int(sample.size());
        const QString drawn = QString(piece.text).remove(QChar(0xFE0F));
        lengths << int(drawn.size());
        sample += drawn;
    }
    const QString text = plinth::FontLoader::textFamily();
    QCOMPARE(text, QStringLiteral("Nunito"));
    const QString emoji = plinth::FontLoader::emojiFamily();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const QStringList families = familiesOf(font, sample, starts[i], lengths[i]);
        const QStringList spaces = familiesOf(font, sample, starts[i] - 1, 1);
        const QByteArray what = QStringLiteral("%1: %2; space before: %3")
                                    .arg(piece.text, families.join(QStringLiteral(", ")), spaces.join(QStringLiteral(", ")))
                                    .toUtf8();
        QVERIFY2(spaces == QStringList{text}, what.constData());
        QVERIFY2(!families.isEmpty(), what.constData());
        switch (piece.drawn) {
        case Drawn::byTextFont:
            QVERIFY2(families == QStringList{text}, what.constData());
            break;
        case Drawn::notByEmojiFont:
            QVERIFY2(!families.contains(emoji), what.constData());
            break;
        case Drawn::byCjkFont:
            QVERIFY2(families.size() == 1 && families.first().startsWith(QStringLiteral("Noto Sans CJK")), what.constData());
            break;
        case Drawn::byEmojiFont:
            QVERIFY2(families == QStringList{emoji}, what.constData());
            break;
        }
    }
    // The variation selector takes no room.
    const auto width = [&](const QString& line) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        const QTextLine shaped = layout.createLine();
        layout.endLayout();
        return shaped.naturalTextWidth();
    };
    QCOMPARE(width(QStringLiteral("❤️ 1")), width(QStringLiteral("❤ 1")));
}

QTEST_MAIN(TestWindowFonts)
#include "tst_window_fonts.moc"
