// Every character of every locale's texts has a glyph in the fonts the kit's styles try, in
// their order: nothing is drawn as an empty box.
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTest>
#include <font_loader.h>
#include "service/font_styles.h"
#include <localizations/plinth_localizations.h>
#include <plinth_theme.h>

class TestFontsCoverage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyCharacterHasAGlyph_data();
    void everyCharacterHasAGlyph();
    void aFaceNotYetAddedIsFoundOnceItIs();
};

void TestFontsCoverage::initTestCase()
{
    // Added on a thread of their own, as at start; the glyphs are then looked up here.
    plinth::FontLoader::startLoading();
    QVERIFY(plinth::FontLoader::ensureLoaded().contains(QStringLiteral("Nunito")));
}

void TestFontsCoverage::everyCharacterHasAGlyph_data()
{
    QTest::addColumn<QString>("file");
    const QDir data(QStringLiteral(DIARY_TEXT_DATA_DIR));
    const QStringList files = data.entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& f : files)
        if (f != QLatin1String("locales.json"))
            QTest::newRow(qPrintable(f)) << data.filePath(f);
}

void TestFontsCoverage::everyCharacterHasAGlyph()
{
    QFETCH(QString, file);
    const QString locale = QFileInfo(file).baseName();
    const QStringList parts = locale.split(u'_');
    plinth::PlinthLocalizations::load(parts.value(0), parts.value(1));

    // The families a text of the kit's styles tries, each as the font file it resolves to.
    const QFont font = plinth::PlinthTheme(false, Qt::black).baseTextStyle().font();
    QList<QRawFont> fonts;
    for (const QString& family : font.families()) {
        QFont one(family);
        if (QFontInfo(one).family() != family)
            continue; // not installed: it cannot cover anything
        fonts << QRawFont::fromFont(one);
    }
    QVERIFY(fonts.size() >= 3);

    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QJsonObject texts = QJsonDocument::fromJson(in.readAll()).object();
    QVERIFY(!texts.isEmpty());
    QStringList missing;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        for (const uint c : it.value().toString().toUcs4()) {
            if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control || QChar::category(c) == QChar::Other_Format)
                continue;
            const bool covered = std::any_of(fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(c); });
            if (!covered)
                missing << QStringLiteral("%1 U+%2 in %3").arg(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1))
                               .arg(c, 4, 16, QLatin1Char('0')).arg(it.key());
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.mid(0, 10).join(QStringLiteral(", "))));
}

// The feed asks for an entry's face once per text, so the answers are kept; a face asked for
// before its font was added must still be found afterwards.
void TestFontsCoverage::aFaceNotYetAddedIsFoundOnceItIs()
{
    const QString family = QStringLiteral("Penwick Test Face");
    QCOMPARE(diary::NoteFontStyle::faceOf(family).family, family);
    QFont::insertSubstitution(family, QStringLiteral("Nunito"));
    // Qt keeps substitutes in lower case.
    QCOMPARE(diary::NoteFontStyle::faceOf(family).family.toLower(), QStringLiteral("nunito"));
    QCOMPARE(diary::NoteFontStyle::faceOf(family).family.toLower(), QStringLiteral("nunito"));
    QFont::removeSubstitutions(family);
}

QTEST_MAIN(TestFontsCoverage)
#include "tst_fonts_coverage.moc"
