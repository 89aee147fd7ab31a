#pragma once
#include "text_input_dialog_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace diary {

// Opens a dialog (a QML file on DiaryCustomDialog) as a route over a dimmed barrier. Completes
// with the value the dialog closed with, or none when it closed without one (Cancel, a tap on
// the barrier, the back gesture). Callers treat none as cancel.
QCoro::Task<std::optional<QVariant>> showDiaryDialog(QUrl dialog, QVariantMap properties = {});

// The shared dialogs by file, for showDiaryDialog and QML's Navigator.openDialog.
struct DiaryDialogUrls {
    static QUrl textDialog();
    static QUrl textDialogWithCancelAction();
    static QUrl textInputDialog();
    static QUrl dateSelectorDialog();
    static QUrl timeOfDaySelectorDialog();
    static QUrl calendarDateSelectorDialog();
};

// A yes/no question: true when the action button was tapped, none otherwise.
struct TextDialogWithCancelActionOptions {
    QString title;
    std::optional<QString> text;
    QString actionText;
    // The kit button type of the action: "positive", "negative" or "neutral".
    QString actionType = QStringLiteral("positive");
    std::optional<QString> cancelCaption;
};
QCoro::Task<std::optional<bool>> showTextDialogWithCancelAction(TextDialogWithCancelActionOptions options);

struct TextInputDialogOptions {
    QString title;
    QString description;
    QString hint;
    std::optional<QString> initialText;
    // "text", "email", "number".
    QString keyboardType = QStringLiteral("text");
    TextValidator validator;
    std::optional<qreal> gap;
    QString leadingIcon;
};
// The text exactly as typed (not trimmed), or none.
QCoro::Task<std::optional<QString>> showTextInputDialog(TextInputDialogOptions options);

QCoro::Task<std::optional<QDateTime>> showDateSelectorDialog(QDateTime initial);
QCoro::Task<std::optional<QDateTime>> showTimeOfDaySelectorDialog(QDateTime initial);
QCoro::Task<std::optional<QDateTime>> showCalendarDateSelectorDialog(QDateTime initial);

} // namespace diary
