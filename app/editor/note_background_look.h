#pragma once
#include "repository/note_decorations.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

// How a page background looks in the light or the dark theme.
struct NoteBackgroundLook {
    Q_GADGET
    QML_VALUE_TYPE(noteBackgroundLook)
    Q_PROPERTY(bool hasPageColor READ hasPageColor CONSTANT)
    Q_PROPERTY(QColor pageColor READ pageColorOrNone CONSTANT)
    Q_PROPERTY(double backgroundOpacity MEMBER backgroundOpacity CONSTANT)
    Q_PROPERTY(double foregroundOpacity MEMBER foregroundOpacity CONSTANT)
    Q_PROPERTY(QString backgroundPicture MEMBER backgroundPicture CONSTANT)
    Q_PROPERTY(QString foregroundPicture MEMBER foregroundPicture CONSTANT)
public:
    std::optional<QColor> pageColor;
    std::optional<QColor> statusBarColor;
    double backgroundOpacity = 0;
    double foregroundOpacity = 0;
    // Empty when the background has no such layer (its opacity is 0 in one of the themes).
    QString backgroundPicture;
    QString foregroundPicture;

    bool hasPageColor() const { return pageColor.has_value(); }
    QColor pageColorOrNone() const { return pageColor.value_or(QColor()); }

    static NoteBackgroundLook of(NoteBackground background, bool dark);

    friend bool operator==(const NoteBackgroundLook&, const NoteBackgroundLook&) = default;
};

// Marked as new in the backgrounds sheet while the new-backgrounds label is on.
bool isNewBackground(NoteBackground background);
// "default" for the empty background, else the value's name.
QString backgroundAnalyticsName(NoteBackground background);

} // namespace diary
