/*
 * Opens the dialogs and turns each closing value into a typed answer. The wrappers build a
 * property map and pick a QML file URL, then showDiaryDialog hands both to the navigator and
 * suspends until the route closes. An invalid variant becomes none there, and the wrappers pass
 * none on to their caller. Date-times cross into and out of QML as ISO text, through
 * SelectorDialogState's toText and fromText.
 */
#include "diary_dialogs.h"

#include "navigation/navigator.h"
#include "selector_dialog_state.h"

namespace diary {

namespace {

QUrl dialogUrl(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/ScreenKit/widgets/dialogs/") + QLatin1String(file));
}

QVariantMap initialProperties(const QDateTime& initial) {
    return {{QStringLiteral("initial"), SelectorDialogState::toText(initial)}};
}

// (GCC 12 cannot take QStringLiteral inside a coroutine: the maps are built outside.)
QCoro::Task<std::optional<QDateTime>> showDateTimeDialog(QUrl dialog, QVariantMap properties) {
    const auto result = co_await showDiaryDialog(std::move(dialog), std::move(properties));
    if (!result)
        co_return std::nullopt;
    const QDateTime value = SelectorDialogState::fromText(result->toString());
    // Text that does not parse counts as cancel, so a caller that gets a value can rely on it
    // being valid.
    if (!value.isValid())
        co_return std::nullopt;
    co_return value;
}

} // namespace

QUrl DiaryDialogUrls::textDialog() {
    return dialogUrl("TextDialog.qml");
}
QUrl DiaryDialogUrls::textDialogWithCancelAction() {
    return dialogUrl("TextDialogWithCancelAction.qml");
}
QUrl DiaryDialogUrls::textInputDialog() {
    return dialogUrl("TextInputDialog.qml");
}
QUrl DiaryDialogUrls::dateSelectorDialog() {
    return dialogUrl("DateSelectorDialog.qml");
}
QUrl DiaryDialogUrls::timeOfDaySelectorDialog() {
    return dialogUrl("TimeOfDaySelectorDialog.qml");
}
QUrl DiaryDialogUrls::calendarDateSelectorDialog() {
    return dialogUrl("CalendarDateSelectorDialog.qml");
}

QCoro::Task<std::optional<QVariant>> showDiaryDialog(QUrl dialog, QVariantMap properties) {
    const RouteFuture closed = NavigationService::navigator().showDialog(dialog, properties, true);
    QVariant result = co_await closed;
    // A default-constructed QVariant is invalid, while a variant holding false or an empty string
    // is valid, so those two still count as answers.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result;
}

namespace {

QVariantMap propertiesOf(const TextDialogWithCancelActionOptions& options) {
    QVariantMap properties{{QStringLiteral("title"), options.title},
                           {QStringLiteral("actionText"), options.actionText},
                           {QStringLiteral("actionType"), options.actionType}};
    // An unset option adds no key at all, so the dialog is not handed an empty text or caption in
    // its place.
    if (options.text)
        properties.insert(QStringLiteral("text"), *options.text);
    if (options.cancelCaption)
        properties.insert(QStringLiteral("cancelCaption"), *options.cancelCaption);
    return properties;
}

QVariantMap propertiesOf(const TextInputDialogOptions& options) {
    QVariantMap properties{{QStringLiteral("title"), options.title},
                           {QStringLiteral("description"), options.description},
                           {QStringLiteral("hint"), options.hint},
                           {QStringLiteral("initialText"), options.initialText.value_or(QString())},
                           {QStringLiteral("keyboardType"), options.keyboardType},
                           {QStringLiteral("leadingIcon"), options.leadingIcon}};
    // An empty std::function tests false and adds no key. A set one is wrapped under its exact
    // type, which lets TextInputDialogState::check convert it back to TextValidator.
    if (options.validator)
        properties.insert(QStringLiteral("validator"), QVariant::fromValue(options.validator));
    if (options.gap)
        properties.insert(QStringLiteral("gap"), *options.gap);
    return properties;
}

} // namespace

QCoro::Task<std::optional<bool>> showTextDialogWithCancelAction(TextDialogWithCancelActionOptions options) {
    const auto result =
        co_await showDiaryDialog(DiaryDialogUrls::textDialogWithCancelAction(), propertiesOf(options));
    if (!result)
        co_return std::nullopt;
    // A dialog closed with false gives false here, which is distinct from none.
    co_return result->toBool();
}

QCoro::Task<std::optional<QString>> showTextInputDialog(TextInputDialogOptions options) {
    const auto result = co_await showDiaryDialog(DiaryDialogUrls::textInputDialog(), propertiesOf(options));
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

QCoro::Task<std::optional<QDateTime>> showDateSelectorDialog(QDateTime initial) {
    // Not a coroutine itself: the text is made from initial at once and the inner task is
    // returned, so nothing here has to outlive the call.
    return showDateTimeDialog(DiaryDialogUrls::dateSelectorDialog(), initialProperties(initial));
}

QCoro::Task<std::optional<QDateTime>> showTimeOfDaySelectorDialog(QDateTime initial) {
    return showDateTimeDialog(DiaryDialogUrls::timeOfDaySelectorDialog(), initialProperties(initial));
}

QCoro::Task<std::optional<QDateTime>> showCalendarDateSelectorDialog(QDateTime initial) {
    return showDateTimeDialog(DiaryDialogUrls::calendarDateSelectorDialog(), initialProperties(initial));
}

} // namespace diary
