#pragma once
#include "box_shadow.h"
#include "diary_colors.h"
#include "feature_type.h"
#include "system_ui_overlay_style.h"

#include <QtQml/qqml.h>

#include <QList>
#include <QObject>
#include <QString>
#include <plinth_colors.h>
#include <plinth_text_style.h>
#include <vector>

namespace plinth {
class PlinthTheme;
}

namespace diary {

// What the app's pages take from a theme beyond the kit's palette: the swatch of the
// primary colour, the secondary colour, the page background, the text selection colours,
// the body text and the colour of touch feedback.
class DiaryThemeData {
    Q_GADGET
    QML_VALUE_TYPE(diaryThemeData)
    Q_PROPERTY(QList<QColor> primarySwatch MEMBER primarySwatch CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QStringList fontFamilyFallback MEMBER fontFamilyFallback CONSTANT)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground CONSTANT)
    Q_PROPERTY(QColor cursorColor MEMBER cursorColor CONSTANT)
    Q_PROPERTY(QColor selectionHandleColor MEMBER selectionHandleColor CONSTANT)
    Q_PROPERTY(QColor selectionColor MEMBER selectionColor CONSTANT)
    Q_PROPERTY(plinth::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(QColor splashColor MEMBER splashColor CONSTANT)
public:
    // Shades 50, 100, 200 ... 900.
    QList<QColor> primarySwatch;
    QColor primary;
    QColor secondary;
    QStringList fontFamilyFallback;
    QColor pageBackground;
    QColor cursorColor;
    QColor selectionHandleColor;
    QColor selectionColor;
    plinth::TextStyle bodyMedium;
    QColor splashColor;
};

// One of the thirty themes: a name in a light or dark variant. Its identity is the name and
// the dark flag; colours, feature type and the "new" flag take no part in equality.
class DiaryTheme {
    Q_GADGET
    QML_VALUE_TYPE(diaryTheme)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isDark READ isDark CONSTANT)
    Q_PROPERTY(diary::FeatureTypeNs::FeatureType featureType READ featureType CONSTANT)
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(diary::DiaryColors colors READ colors CONSTANT)
    Q_PROPERTY(plinth::PlinthColors plinthColors READ plinthColors CONSTANT)
    Q_PROPERTY(QString textForm READ toString CONSTANT)
    Q_PROPERTY(QString previewImagePath READ previewImagePath CONSTANT)
    Q_PROPERTY(QString diaryBackgroundImagePath READ diaryBackgroundImagePath CONSTANT)
    Q_PROPERTY(QString screenHeaderImagePath READ screenHeaderImagePath CONSTANT)
public:
    DiaryTheme() = default;
    DiaryTheme(QString name, bool isDark, QColor primary, QColor primaryVariant,
               FeatureType featureType = FeatureType::free, bool isNew = false);

    const QString& name() const { return m_name; }
    bool isDark() const { return m_isDark; }
    FeatureType featureType() const { return m_featureType; }
    bool isNew() const { return m_isNew; }
    const DiaryColors& colors() const { return m_colors; }
    const plinth::PlinthColors& plinthColors() const { return m_plinthColors; }

    // "pink" or "pink_dark": the stored preference, the host's key and the picture folder.
    Q_INVOKABLE QString toString() const;

    QString previewImagePath() const;
    QString diaryBackgroundImagePath() const;
    QString screenHeaderImagePath() const;

    // Read from the kit theme that is current, so it needs the app root's kit theme.
    DiaryThemeData getThemeData(const plinth::PlinthTheme& kit) const;
    SystemUiOverlayStyle getSystemUiOverlayStyle() const;
    BoxShadow getAppBarBoxShadow(const plinth::PlinthTheme& kit) const;
    BoxShadow getBottomBarBoxShadow(const plinth::PlinthTheme& kit) const;
    QList<BoxShadow> getNoteBottomSheetShadow(const plinth::PlinthTheme& kit) const;

    bool operator==(const DiaryTheme& other) const
    {
        return m_name == other.m_name && m_isDark == other.m_isDark;
    }

    // The thirty themes, each name light first, then dark.
    static const std::vector<DiaryTheme>& themesList();

private:
    QString picture(const char* file) const;

    QString m_name;
    bool m_isDark = false;
    FeatureType m_featureType = FeatureType::free;
    bool m_isNew = false;
    DiaryColors m_colors;
    plinth::PlinthColors m_plinthColors;
};

size_t qHash(const DiaryTheme& theme, size_t seed = 0);

// Padding added to the note editor's bottom sheets: 44 at the bottom.
struct DimenHelper {
    static constexpr int noteScreenNavigationBarPaddingBottom = 44;
};

} // namespace diary
