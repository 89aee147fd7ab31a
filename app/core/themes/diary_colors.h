/*
 * Holds a theme's palette as a plain value that QML can read property by property. A palette comes
 * complete from one of the two factories and is passed on by copy, so a change of theme means a
 * new palette rather than edits to an old one.
 */
#pragma once

#include <QtQml/qqml.h>
#include <QColor>
#include <QObject>

namespace diary {

// The colours of one theme: its two primary colours and fixed mood and text colours.
class DiaryColors {
    // CONSTANT properties have no change signal: a binding sees new colours only when the object
    // that holds the palette announces a new value.
    Q_GADGET
    QML_VALUE_TYPE(diaryColors)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor primaryVariant MEMBER primaryVariant CONSTANT)
    Q_PROPERTY(QColor moodUnhappy MEMBER moodUnhappy CONSTANT)
    Q_PROPERTY(QColor moodFine MEMBER moodFine CONSTANT)
    Q_PROPERTY(QColor moodSad MEMBER moodSad CONSTANT)
    Q_PROPERTY(QColor moodGood MEMBER moodGood CONSTANT)
    Q_PROPERTY(QColor moodHappy MEMBER moodHappy CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary CONSTANT)
    Q_PROPERTY(QColor purpleText MEMBER purpleText CONSTANT)
    Q_PROPERTY(QColor pinkText MEMBER pinkText CONSTANT)
    Q_PROPERTY(QColor greenText MEMBER greenText CONSTANT)
    Q_PROPERTY(QColor redText MEMBER redText CONSTANT)
    Q_PROPERTY(QColor defaultEmptyText MEMBER defaultEmptyText CONSTANT)
    Q_PROPERTY(QColor negativeBackground MEMBER negativeBackground CONSTANT)
    Q_PROPERTY(QColor primaryColorPurple MEMBER primaryColorPurple CONSTANT)
public:
    // The two arguments are stored unchanged; the variant decides only the text, background and
    // fixed purple colours.
    static DiaryColors light(QColor primary, QColor primaryVariant);
    static DiaryColors dark(QColor primary, QColor primaryVariant);

    // A default-constructed palette holds invalid colours, this one included, until a factory has
    // filled it.
    QColor primary;
    QColor primaryVariant;
    QColor moodUnhappy;
    QColor moodFine;
    QColor moodSad;
    QColor moodGood;
    QColor moodHappy;
    QColor textPrimary;
    QColor textTertiary;
    QColor purpleText;
    QColor pinkText;
    QColor greenText;
    QColor redText;
    QColor defaultEmptyText;
    QColor negativeBackground;
    QColor primaryColorPurple;

    // Compares every colour, unlike the equality of DiaryTheme, which ignores its palette.
    bool operator==(const DiaryColors&) const = default;
};

} // namespace diary
