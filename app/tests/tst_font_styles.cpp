/*
 * Checks which locales count as Latin and which may use the font styles, what each style changes
 * in the kit's base text style, and whether the font files behind the styles load under the right
 * names. Tests with a _data function run once per row of its table. Two tables belong together:
 * one holds the app's family name, such as DMSerifDisplay, the other the name the font file itself
 * carries, DM Serif Display. FontStyles is asked to load its files in the last test only; the
 * earlier ones compare the values of styles and fonts, not glyphs.
 */
#include "service/font_styles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>
#include <plinth_theme.h>

using namespace diary;

class TestFontStyles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localeTable_data();
    void localeTable();
    void styleOfEachFontStyle_data();
    void styleOfEachFontStyle();
    void nunitoCopy();
    void fontFilesAndTheirNames_data();
    void fontFilesAndTheirNames();
};

void TestFontStyles::localeTable_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("latin");
    QTest::addColumn<bool>("fontStyles");
    QTest::newRow("de") << "de" << true << true;
    QTest::newRow("cs") << "cs" << true << true;
    QTest::newRow("tr") << "tr" << true << true;
    QTest::newRow("ru") << "ru" << false << true;
    QTest::newRow("ja") << "ja" << false << false;
    QTest::newRow("el") << "el" << false << false;
    QTest::newRow("th") << "th" << false << false;
    QTest::newRow("ko") << "ko" << false << false;
    QTest::newRow("zh_CN") << "zh_CN" << false << false;
    QTest::newRow("zh_TW") << "zh_TW" << false << false;
    // A plain entry matches only a plain locale, and the other way round.
    QTest::newRow("zh") << "zh" << false << true;
    QTest::newRow("en_US") << "en_US" << false << true;
    QTest::newRow("ja_JP") << "ja_JP" << false << true;
}

void TestFontStyles::localeTable() {
    QFETCH(QString, locale);
    QFETCH(bool, latin);
    QFETCH(bool, fontStyles);
    const LocaleId id = LocaleId::parse(locale);
    QCOMPARE(TextStyleSupportedLocales::isLatinAlphabetLocale(id), latin);
    QCOMPARE(TextStyleSupportedLocales::isTextFontStyleSupported(id), fontStyles);
    // The counts do not depend on the row; they guard the lists behind the lookups. The table has
    // a row for each of the six locales without font styles, so a seventh entry fails here
    // although no row names it.
    QCOMPARE(TextStyleSupportedLocales::latinAlphabetLocales().size(), 16);
    QCOMPARE(TextStyleSupportedLocales::localesWithoutTextFontStyles().size(), 6);
}

// An empty family, weight 0 and height 0.0 are the values of the plain base row, so each other row
// shows what its style changes. Only dmSerif has a size of its own, 17 instead of 18, and only
// gloria and caveat set a height.
void TestFontStyles::styleOfEachFontStyle_data() {
    QTest::addColumn<FontStyleType>("type");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("height");
    using F = FontStyleType;
    QTest::newRow("base") << F::base << "" << 18.0 << 0 << false << 0.0;
    QTest::newRow("bold") << F::bold << "" << 18.0 << 700 << false << 0.0;
    QTest::newRow("italic") << F::italic << "" << 18.0 << 0 << true << 0.0;
    QTest::newRow("dmSerif") << F::dmSerif << "DMSerifDisplay" << 17.0 << 0 << false << 0.0;
    QTest::newRow("lora") << F::lora << "Lora" << 18.0 << 0 << false << 0.0;
    QTest::newRow("merienda") << F::merienda << "Merienda" << 18.0 << 0 << false << 0.0;
    QTest::newRow("special") << F::special << "SpecialElite" << 18.0 << 0 << false << 0.0;
    QTest::newRow("gloria") << F::gloria << "GloriaHallelujah" << 18.0 << 0 << false << 1.3;
    QTest::newRow("berkshire") << F::berkshire << "BerkshireSwash" << 18.0 << 0 << false << 0.0;
    QTest::newRow("caveat") << F::caveat << "Caveat" << 18.0 << 0 << false << 1.1;
    QTest::newRow("garamond") << F::garamond << "EBGaramond" << 18.0 << 0 << false << 0.0;
    QTest::newRow("slab") << F::slab << "RobotoSlab" << 18.0 << 0 << false << 0.0;
}

void TestFontStyles::styleOfEachFontStyle() {
    QFETCH(FontStyleType, type);
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(double, height);
    const plinth::PlinthTheme theme(true, QColor(0xFF7862FF));
    const FontTextStyle style = mapFontStyleTypeToTextStyle(theme.baseTextStyle(), type);
    QCOMPARE(style.fontFamily, family);
    QCOMPARE(style.fontSize, size);
    QCOMPARE(style.fontWeight, weight);
    QCOMPARE(style.italic, italic);
    QCOMPARE(style.height, height);
    // What the base style brings stays: its colour and the kit's fallback family.
    QCOMPARE(style.color, theme.colors.textPrimary);
    QCOMPARE(style.fontFamilyFallback, theme.baseTextStyle().fontFamilyFallback);
    // The two answers differ where a style names no family: for bold the text style's family stays
    // empty, while fontFamily() gives "Nunito".
    QCOMPARE(NoteFontStyle::fontFamily(type), family.isEmpty() ? QStringLiteral("Nunito") : family);

    const QFont font = style.font();
    QCOMPARE(font.pixelSize(), qRound(size));
    QCOMPARE(font.italic(), italic);
    // Without a family of its own the font has to begin with the first fallback. value(0) gives an
    // empty string for an empty list, so a missing fallback shows up as a failed comparison and
    // not as a crash.
    QCOMPARE(font.families().first(), family.isEmpty() ? style.fontFamilyFallback.value(0) : family);
}

void TestFontStyles::nunitoCopy() {
    const plinth::PlinthTheme theme(false, QColor(0xFF57BE8D));
    const FontTextStyle style = FontUtils::copyWithNunitoFont(theme.h5SemiBold());
    QCOMPARE(style.fontFamily, QStringLiteral("Nunito"));
    QCOMPARE(style.fontSize, 20.0);
    // Weight and colour are compared with the source style and its theme, since the copy may
    // change the family and nothing else.
    QCOMPARE(style.fontWeight, theme.h5SemiBold().fontWeight);
    QCOMPARE(style.color, theme.colors.textPrimary);
}

void TestFontStyles::fontFilesAndTheirNames_data() {
    QTest::addColumn<FontStyleType>("type");
    QTest::addColumn<QString>("fileFamily");
    QTest::addColumn<bool>("latinExtended"); // the designs of two cover basic Latin only
    using F = FontStyleType;
    QTest::newRow("dmSerif") << F::dmSerif << "DM Serif Display" << true;
    QTest::newRow("lora") << F::lora << "Lora" << true;
    QTest::newRow("merienda") << F::merienda << "Merienda" << true;
    QTest::newRow("special") << F::special << "Special Elite" << false;
    QTest::newRow("gloria") << F::gloria << "Gloria Hallelujah" << false;
    QTest::newRow("berkshire") << F::berkshire << "Berkshire Swash" << true;
    QTest::newRow("caveat") << F::caveat << "Caveat" << true;
    QTest::newRow("garamond") << F::garamond << "EB Garamond" << true;
    QTest::newRow("slab") << F::slab << "Roboto Slab" << true;
}

void TestFontStyles::fontFilesAndTheirNames() {
    QFETCH(FontStyleType, type);
    QFETCH(QString, fileFamily);
    QFETCH(bool, latinExtended);
    FontStyles::startLoadingFonts(); // as the app starts: the files are read on a worker
    const auto loaded = FontStyles::loadFonts();
    QVERIFY2(loaded.missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + loaded.missing.join(u',') +
                                                  QStringLiteral(" (run scripts/setup)")));
    // Nine files for nine rows: the twelve styles of the other table less base, bold and italic,
    // which name no family.
    QCOMPARE(loaded.families.size(), 9);
    // A second call loads nothing again.
    QCOMPARE(FontStyles::loadFonts().families, loaded.families);

    // The app's name finds the file's family, also through the style's font.
    const QString appFamily = NoteFontStyle::fontFamily(type);
    // QFontInfo reports the family that was really matched, while QFont would only repeat the name
    // asked for. A font that fell back to another one is therefore noticed.
    QCOMPARE(QFontInfo(QFont(appFamily)).family(), fileFamily);
    QCOMPARE(
        QFontInfo(
            mapFontStyleTypeToTextStyle(plinth::PlinthTheme(false, Qt::black).baseTextStyle(), type).font())
            .family(),
        fileFamily);
    // Whole fonts, not one subset of a web font: Polish, Czech and Turkish letters are there.
    const QRawFont raw = QRawFont::fromFont(QFont(appFamily));
    QVERIFY(raw.supportsCharacter(QChar(u'é')));
    if (latinExtended) {
        for (const QChar c : QStringLiteral("łřğ"))
            QVERIFY2(raw.supportsCharacter(c), qPrintable(appFamily + u' ' + c));
    }
    // The bold face is there, not synthesised, where the family has one.
    if (type == FontStyleType::lora || type == FontStyleType::garamond || type == FontStyleType::slab)
        QVERIFY(QFontDatabase::styles(fileFamily).contains(QStringLiteral("Bold")));
}

QTEST_MAIN(TestFontStyles)
#include "tst_font_styles.moc"
