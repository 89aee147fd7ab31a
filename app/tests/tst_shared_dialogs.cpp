// The shared dialogs, toasts and pickers inside the running app root: what each dialog answers
// (Save, Cancel, the action, a tap on the barrier), the text input's validation, the frame's
// clearance above a keyboard inset, the toast width rule and one toast at a time, the pickers'
// held-arrow repeat and AM/PM.
#include "screen_test.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "screen_items.h"
#include "service/analytics_service.h"
#include "common/diary_toast.h"
#include "common/toast_host.h"
#include "common/view_insets.h"
#include "widgets/dialogs/diary_custom_dialog_state.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "widgets/pickers/arrow_button_state.h"
#include "widgets/pickers/observables.h"
#include "widgets/pickers/time_picker_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QPointer>
#include <async/spawn.h>
#include <testing/fake_host.h>
#include <time/clock.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString loggingChannel = AppRootFixture::loggingChannel;

// A dialog opened from C++ and its answer once it closes.
template <typename T> struct Opened {
    // The dialog's coroutine and the test each hold these pointers, so a test that returns early
    // on a failed check leaves the coroutine valid memory to write to. An empty answer is
    // ambiguous on its own: it is empty before the dialog closes and also after a Cancel, so read
    // it only once `done` is true.
    std::shared_ptr<std::optional<T>> answer = std::make_shared<std::optional<T>>();
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

// Starts the dialog and returns without waiting for it, so that the test can go on to tap and
// type. It then waits for `done` before it looks at the answer.
template <typename T> Opened<T> open(QCoro::Task<std::optional<T>> task) {
    Opened<T> opened;
    // The lambda captures nothing on purpose. It is gone when open() returns, while its coroutine
    // is still suspended; parameters taken by value live in the coroutine's own frame, captures
    // would not. The answer is written before the flag, so whoever sees the flag sees the final
    // answer.
    auto run = [](QCoro::Task<std::optional<T>> t, Opened<T> o) -> QCoro::Task<void> {
        *o.answer = co_await std::move(t);
        *o.done = true;
    };
    platform::spawn(run(std::move(task), opened));
    return opened;
}

} // namespace

class TestSharedDialogs : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void clearanceRule_data();
    void clearanceRule();
    void cardSitsAboveTheKeyboard();
    void textDialogWithCancelAction_data();
    void textDialogWithCancelAction();
    void textInputDialog_data();
    void textInputDialog();
    void textInputValidationFollowsTyping();
    void dateDialogs();
    void timeDialogAmPm();
    void calendarDialog();
    void toastWidthRule_data();
    void toastWidthRule();
    void toastsOneAtATime();
    void plainToastInItsOwnBox();
    void toastDurations();
    void heldArrowRepeatsEvery40ms();
    void escAndEdgeDragGoBack();
    void routeRecords();

private:
    // Looked up anew on each call, so it follows whichever dialog is on top now and is null when
    // there is none.
    QQuickItem* dialog() const { return topDialog(root()); }
    QQuickItem* inDialog(const QString& name) const { return findItem(dialog(), name); }
    void tap(QQuickItem* item) { tapItem(view(), item); }
    void tapBarrier();
    // Asks for both, the navigator back on its first page and no dialog item left in the tree, as
    // the route and its item need not go at the same moment.
    bool noDialog() const { return NavigationService::navigator().depth() == 1 && !dialog(); }
    QStringList events() const;
    void initCase() override;
    // Keys go to the window and from there to the focused item, so wait for the field's focus
    // first. Only Latin-1 text works: toLatin1() turns other characters into 0.
    void typeText(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(view(), c.toLatin1());
    }
};

void TestSharedDialogs::initCase() {
    // The inset belongs to a shared object, so a case that stopped halfway with the keyboard up
    // would shift the cards of the cases after it.
    ViewInsets::fromLocator()->setKeyboardInset(0);
    // A failed case may leave its dialog open.
    while (NavigationService::navigator().depth() > 1)
        NavigationService::navigator().pop();
    // Without this wait the next case could find the old dialog's buttons and tap those.
    QVERIFY(waitUntil([&] { return noDialog(); }));
}

// Clicks 5 px in from the left edge and 5 px up from the bottom one, a corner that a centred card
// leaves free. The cases expect this to close a dialog with no answer, as Cancel does.
void TestSharedDialogs::tapBarrier() {
    // Top left of the area, well outside any card.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(5, view()->height() - 5));
}

// Names of the tracked events in the order the fake host recorded them. An event may be recorded
// after the dialog has answered, so checks made right after a save wait for the name to appear.
QStringList TestSharedDialogs::events() const {
    QStringList out;
    for (const auto& call : m_root.host.calls(loggingChannel, "trackEvent"))
        out << call.arguments.toMap().value(QStringLiteral("name")).toString();
    return out;
}

void TestSharedDialogs::clearanceRule_data() {
    QTest::addColumn<qreal>("h");
    QTest::addColumn<qreal>("k");
    QTest::addColumn<qreal>("c"); // < 0: not measured yet
    QTest::addColumn<qreal>("padding");
    // Without a card height there is nothing to compute from, so the padding stays 0 even with a
    // keyboard up.
    QTest::newRow("not measured") << 800.0 << 300.0 << -1.0 << 0.0;
    QTest::newRow("no keyboard: centred, negative clamps to 0") << 800.0 << 0.0 << 200.0 << 0.0;
    QTest::newRow("low keyboard leaves the card where it is") << 800.0 << 100.0 << 200.0 << 0.0;
    // The card is centred in what the padding leaves, so it rises by half the padding. Centred in
    // 800, a card of 200 ends at 500; it has to end at 800 - 300 - 15 = 485, which is 15 higher,
    // so the padding is 30.
    QTest::newRow("keyboard: lower edge 15 above it") << 800.0 << 300.0 << 200.0 << 30.0;
    // Clearing the keyboard would take 2 * (400 + 15 - 100) = 630, but the padding is capped at
    // the free height, 800 - 600 = 200. There the card's top edge is at 0, and more would push it
    // out of the area.
    QTest::newRow("tall card: top edge at the top") << 800.0 << 400.0 << 600.0 << 200.0;
    // The same cap with no free height: 800 - 800 = 0, so the card stays put and the keyboard
    // covers its lower part.
    QTest::newRow("card as tall as the area") << 800.0 << 300.0 << 800.0 << 0.0;
}

void TestSharedDialogs::clearanceRule() {
    QFETCH(qreal, h);
    QFETCH(qreal, k);
    QFETCH(qreal, c);
    QFETCH(qreal, padding);
    QCOMPARE(DiaryCustomDialogState::calculatePadding(h, k, c < 0 ? std::nullopt : std::optional<qreal>(c)),
             padding);
}

void TestSharedDialogs::cardSitsAboveTheKeyboard() {
    auto opened = open(
        showTextDialogWithCancelAction({"Delete the photo?", QString("It cannot be undone."), "Delete"}));
    QVERIFY(waitUntil([&] { return inDialog("dialogCard"); }));
    QQuickItem* card = inDialog("dialogCard");
    QQuickItem* frame = dialog();
    // Measured in the frame's coordinates, so that it compares directly with `h`, and measured
    // again on each call, since the card moves during the waits below.
    auto cardTop = [&] { return card->mapToItem(frame, QPointF(0, 0)).y(); };
    const qreal h = frame->height();
    QVERIFY(waitUntil([&] { return qAbs(cardTop() - (h - card->height()) / 2) < 1; })); // centred

    // A low keyboard below the centred card moves nothing.
    ViewInsets::fromLocator()->setKeyboardInset(100);
    // Holds while the inset plus the 15 px gap fits in the space under the centred card, that is
    // for a card no taller than h - 230.
    QCOMPARE(dialog()->property("bottomPadding").toReal(), 0.0);
    QVERIFY(qAbs(cardTop() - (h - card->height()) / 2) < 1);
    ViewInsets::fromLocator()->setKeyboardInset(400);
    QVERIFY(waitUntil([&] { return qAbs(cardTop() + card->height() - (h - 400 - 15)) < 1; }, 2000));
    saveScreenshot(view(), "shared_dialog_keyboard");

    // Leaves only half the card's height free above the keyboard, so the card cannot fit there
    // whatever its size. For h = 800 and a card of 200 the inset is 700, and the padding stops at
    // 600 with the card's top at 0.
    ViewInsets::fromLocator()->setKeyboardInset(h - card->height() / 2);
    QVERIFY(waitUntil([&] { return qAbs(cardTop()) < 1; }, 2000)); // never above the top

    // With the keyboard gone the card has to return to the centre; this also puts the shared inset
    // back before the dialog closes.
    ViewInsets::fromLocator()->setKeyboardInset(0);
    QVERIFY(waitUntil([&] { return qAbs(cardTop() - (h - card->height()) / 2) < 1; }, 2000));
    tap(inDialog("btn:cancel"));
    QVERIFY(waitUntil([&] { return *opened.done; }));
}

// `how` is the object name of the button to tap, or one of two words for closing without a button.
// An invalid `answer` means the dialog must answer with an empty optional: Cancel, barrier and
// back are not the same as an answer of false.
void TestSharedDialogs::textDialogWithCancelAction_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("answer");
    QTest::newRow("action") << "btn:action" << QVariant(true);
    QTest::newRow("cancel") << "btn:cancel" << QVariant();
    QTest::newRow("barrier") << "barrier" << QVariant();
    QTest::newRow("back") << "back" << QVariant();
}

void TestSharedDialogs::textDialogWithCancelAction() {
    QFETCH(QString, how);
    QFETCH(QVariant, answer);
    auto opened =
        open(showTextDialogWithCancelAction({"Delete the photo?", std::nullopt, "Delete", "negative"}));
    QVERIFY(waitUntil([&] { return inDialog("btn:action"); }));
    if (how == "barrier")
        tapBarrier();
    else if (how == "back")
        QTest::keyClick(view(), Qt::Key_Escape);
    else
        tap(inDialog(how));
    QVERIFY(waitUntil([&] { return *opened.done; }));
    QCOMPARE(opened.answer->has_value(), answer.isValid());
    if (answer.isValid())
        QCOMPARE(**opened.answer, answer.toBool());
    // The answer may be there before the dialog has left the screen, so its going is waited for
    // separately.
    QVERIFY(waitUntil([&] { return noDialog(); }));
}

void TestSharedDialogs::textInputDialog_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("validated"); // Save needs a non-blank text
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("answer");
    // An empty string is still a valid QVariant, so this row expects an answer that holds "",
    // unlike the cancel rows, whose invalid QVariant expects no answer.
    QTest::newRow("no validator: empty text saves") << "" << false << "btn:save" << QVariant(QString(""));
    QTest::newRow("blanks come back unchanged")
        << "  my diary  " << false << "btn:save" << QVariant("  my diary  ");
    QTest::newRow("validated initial text saves") << "Anna" << true << "btn:save" << QVariant("Anna");
    QTest::newRow("cancel") << "Anna" << false << "btn:cancel" << QVariant();
    QTest::newRow("barrier is cancel") << "Anna" << false << "barrier" << QVariant();
    // "pending" is a marker, not a text to compare: the tap on Save must leave the dialog open and
    // unanswered.
    QTest::newRow("failing initial text: Save disabled")
        << "   " << true << "btn:save" << QVariant("pending");
}

void TestSharedDialogs::textInputDialog() {
    QFETCH(QString, initial);
    QFETCH(bool, validated);
    QFETCH(QString, how);
    QFETCH(QVariant, answer);
    // With no validator set, Save is expected to be enabled for whatever text the field holds, the
    // empty one included.
    TextInputDialogOptions options{"Your name", "", "Name", initial};
    if (validated)
        options.validator = [](const QString& text) { return !text.trimmed().isEmpty(); };
    auto opened = open(showTextInputDialog(options));
    QVERIFY(waitUntil([&] { return inDialog("btn:save"); }));
    // Checked before anything is tapped or typed: the validator has to be applied to the initial
    // text too, not only after the first change.
    QCOMPARE(inDialog("btn:save")->property("isEnabled").toBool(), answer != QVariant("pending"));
    if (how == "barrier")
        tapBarrier();
    else
        tap(inDialog(how));
    if (answer == QVariant("pending")) { // the tap did nothing
        QVERIFY(!*opened.done);
        // Cancel must still work while Save is disabled, and it closes the dialog so that the
        // coroutine can finish.
        tap(inDialog("btn:cancel"));
        QVERIFY(waitUntil([&] { return *opened.done; }));
        QVERIFY(!opened.answer->has_value());
        return;
    }
    QVERIFY(waitUntil([&] { return *opened.done; }));
    QCOMPARE(opened.answer->has_value(), answer.isValid());
    if (answer.isValid())
        QCOMPARE(**opened.answer, answer.toString());
}

void TestSharedDialogs::textInputValidationFollowsTyping() {
    TextInputDialogOptions options{"Your name", "Shown on the diary tab", "Name"};
    options.validator = [](const QString& text) { return !text.trimmed().isEmpty(); };
    auto opened = open(showTextInputDialog(options));
    // The dialog gives its field the focus without a tap. Keys sent before that would not reach
    // the field.
    QVERIFY(waitUntil([&] { return inDialog("fieldInput") && inDialog("fieldInput")->hasActiveFocus(); }));
    QQuickItem* save = inDialog("btn:save");
    QVERIFY(!save->property("isEnabled").toBool());
    // The field goes through " a" (valid), " " after the backspace (blank, so Save is off again)
    // and " b " (valid). Going back to invalid shows that the validator runs on each of these
    // changes, not just until it first passes.
    typeText(" a");
    QVERIFY(waitUntil([&] { return save->property("isEnabled").toBool(); }));
    QTest::keyClick(view(), Qt::Key_Backspace);
    QVERIFY(waitUntil([&] { return !save->property("isEnabled").toBool(); }));
    typeText("b ");
    QVERIFY(waitUntil([&] { return save->property("isEnabled").toBool(); }));
    tap(save);
    QVERIFY(waitUntil([&] { return *opened.done; }));
    // The validator trims only its own copy for the test; the answer keeps the blanks as typed.
    QCOMPARE(**opened.answer, QStringLiteral(" b "));
}

void TestSharedDialogs::dateDialogs() {
    // The 31st of January in a leap year, so that a step of the month and then one of the year
    // each run into a day that does not exist.
    const QDateTime initial(QDate(2024, 1, 31), QTime(12, 0), Qt::UTC);
    // Save untouched: the initial value exactly, and the save event whoever opened it.
    auto untouched = open(showDateSelectorDialog(initial));
    QVERIFY(waitUntil([&] { return inDialog("btn:save"); }));
    QCOMPARE(inDialog("picker:month:label")->property("text").toString(), QStringLiteral("Jan"));
    tap(inDialog("btn:save"));
    QVERIFY(waitUntil([&] { return *untouched.done; }));
    QCOMPARE(**untouched.answer, initial);
    // Compared separately because QDateTime's == compares moments in time: a local value for the
    // same instant would pass the check above.
    QCOMPARE((**untouched.answer).timeSpec(), Qt::UTC);
    QVERIFY(waitUntil([&] { return events().contains("CalendarDateDialogSaveClick"); }));

    // Steps change the working value only; Cancel answers nothing.
    auto stepped = open(showDateSelectorDialog(initial));
    QVERIFY(waitUntil([&] { return inDialog("picker:month:up"); }));
    const qreal monthWidth = inDialog("picker:month:label")->width();
    // 31 January goes to 29 February, the last day of that month in 2024; one year down, 29
    // February does not exist in 2023 and becomes the 28th. The day is cut to the month's length
    // and does not spill over into March.
    tap(inDialog("picker:month:up"));
    QCOMPARE(inDialog("picker:month:label")->property("text").toString(), QStringLiteral("Feb"));
    QCOMPARE(inDialog("picker:day:label")->property("text").toString(), QStringLiteral("29"));
    tap(inDialog("picker:year:down"));
    QCOMPARE(inDialog("picker:year:label")->property("text").toString(), QStringLiteral("2023"));
    QCOMPARE(inDialog("picker:day:label")->property("text").toString(), QStringLiteral("28"));
    // "Jan" and "Feb" differ in text width. The label keeps one width, so the arrows stay under
    // the finger that taps them.
    QCOMPARE(inDialog("picker:month:label")->width(), monthWidth); // the row does not jump
    tap(inDialog("btn:cancel"));
    QVERIFY(waitUntil([&] { return *stepped.done; }));
    QVERIFY(!stepped.answer->has_value());
    QVERIFY(events().contains("CalendarDateDialogChooseMonthClick"));
    QVERIFY(events().contains("CalendarDateDialogChooseYearClick"));
}

void TestSharedDialogs::timeDialogAmPm() {
    // On the 12-hour clock: 11:30 shows 11, 30 and AM; PM makes it 11:30 PM; the selected
    // button does nothing.
    const QDateTime initial(QDate(2024, 6, 3), QTime(11, 30));
    auto opened = open(showTimeOfDaySelectorDialog(initial));
    QVERIFY(waitUntil([&] { return inDialog("timePicker"); }));
    // The app runs in English (24-hour on this machine's locale rules or not): force 12-hour.
    findItem(dialog(), "timePicker")->setProperty("amPm", true);
    QVERIFY(waitUntil([&] { return inDialog("btn:am"); }));
    QCOMPARE(inDialog("picker:hour:label")->property("text").toString(), QStringLiteral("11"));
    QCOMPARE(inDialog("picker:minute:label")->property("text").toString(), QStringLiteral("30"));
    QVERIFY(inDialog("btn:am")->property("selected").toBool());
    tap(inDialog("btn:pm"));
    QVERIFY(inDialog("btn:pm")->property("selected").toBool());
    // The value has gone from 11:30 to 23:30, yet the label stays 11, since the hour is shown on
    // the 12-hour clock.
    QCOMPARE(inDialog("picker:hour:label")->property("text").toString(), QStringLiteral("11"));
    // Were the 12 hours added a second time, the saved time below would be 11:31 and not 23:31.
    tap(inDialog("btn:pm")); // selected: nothing
    QVERIFY(inDialog("btn:pm")->property("selected").toBool());
    tap(inDialog("picker:minute:up"));
    saveScreenshot(view(), "shared_time_dialog_ampm");
    tap(inDialog("btn:save"));
    QVERIFY(waitUntil([&] { return *opened.done; }));
    QCOMPARE((**opened.answer).time(), QTime(23, 31));

    // On the 24-hour clock: two-digit hours and no AM/PM; steps carry through midnight.
    DateTimeObservable time(QDateTime(QDate(2024, 6, 3), QTime(7, 5)));
    TimePickerState picker;
    picker.setLocale("en");
    picker.setAmPm(false);
    picker.setTime(&time);
    QCOMPARE(picker.hourLabel(), QStringLiteral("07"));
    time.setValue(QDateTime(QDate(2024, 6, 3), QTime(23, 59)));
    // 23:59 plus one minute is 00:00 on the 4th: the step moves the whole date and time and does
    // not wrap the minutes alone.
    picker.stepMinute(1);
    QCOMPARE(time.value(), QDateTime(QDate(2024, 6, 4), QTime(0, 0)));
    time.setValue(QDateTime(QDate(2024, 6, 4), QTime(0, 30)));
    // One hour back from 00:30 is 23:30. Only the time of day is compared here.
    picker.stepHour(-1);
    QCOMPARE(time.value().time(), QTime(23, 30));
}

void TestSharedDialogs::calendarDialog() {
    // 30 September 2024 is a Monday, so with weeks that start on Sunday or Monday the grid's row
    // for that day also holds 5 October, the greyed day tapped below.
    const QDateTime initial(QDate(2024, 9, 10), QTime(12, 0), Qt::UTC);
    // Browsing and Save without a tap answers the initial date.
    auto browsed = open(showCalendarDateSelectorDialog(initial));
    QVERIFY(waitUntil([&] { return inDialog("btn:nextMonth"); }));
    tap(inDialog("btn:nextMonth"));
    // This cell is too late for September's page, so finding it shows that the page has turned
    // before Save is tapped.
    QVERIFY(waitUntil([&] { return inDialog("cell:2024-10-31"); }));
    tap(inDialog("btn:save"));
    QVERIFY(waitUntil([&] { return *browsed.done; }));
    QCOMPARE(**browsed.answer, initial);
    // Turning the page with the button is recorded under the swipe's event name.
    QVERIFY(waitUntil([&] { return events().contains("CalendarNextMonthSwipe"); }));

    // A greyed day of the next month can be chosen; Cancel answers nothing.
    auto cancelled = open(showCalendarDateSelectorDialog(initial));
    QVERIFY(waitUntil([&] { return inDialog("cell:2024-10-05"); }));
    tap(inDialog("cell:2024-10-05"));
    tap(inDialog("btn:cancel"));
    QVERIFY(waitUntil([&] { return *cancelled.done; }));
    QVERIFY(!cancelled.answer->has_value());

    auto chosen = open(showCalendarDateSelectorDialog(initial));
    QVERIFY(waitUntil([&] { return inDialog("cell:2024-10-05"); }));
    tap(inDialog("cell:2024-10-05"));
    saveScreenshot(view(), "shared_calendar_dialog");
    tap(inDialog("btn:save"));
    QVERIFY(waitUntil([&] { return *chosen.done; }));
    // Choosing a day replaces the date only; 12:00 and UTC are carried over from the initial
    // value.
    QCOMPARE(**chosen.answer, QDateTime(QDate(2024, 10, 5), QTime(12, 0), Qt::UTC));
    QVERIFY2(waitUntil([&] { return events().contains("CalendarDayClick"); }),
             qPrintable(events().join(",")));
}

void TestSharedDialogs::toastWidthRule_data() {
    QTest::addColumn<qreal>("messageWidth");
    QTest::addColumn<bool>("fits");
    // 0.84 * 390 = 327.6: fits while 64 + width < 327.6.
    QTest::newRow("just fits") << 263.5 << true;
    // 64 + 263.6 is the limit itself, so the comparison has to be a strict less-than: a message
    // that reaches the 84 % no longer counts as one line.
    QTest::newRow("exactly at the edge") << 263.6 << false;
    QTest::newRow("one pixel wider") << 264.5 << false;
}

void TestSharedDialogs::toastWidthRule() {
    QFETCH(qreal, messageWidth);
    QFETCH(bool, fits);
    QCOMPARE(ToastHost::fitsOnOneLine(messageWidth, 390), fits);
}

void TestSharedDialogs::toastsOneAtATime() {
    DiaryToast::showSuccessToast("Saved");
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:success"); }));
    QQuickItem* card = findItem(root(), "toast:success");
    QVERIFY(card->width() < 0.84 * 390 - 1); // the card takes its content's width
    saveScreenshot(view(), "shared_toast_success");

    const QString longText =
        "The backup could not reach your cloud folder. Check the connection and try again.";
    DiaryToast::showFailToast(longText);
    // The first is gone at once; the second is 84 % wide and wraps.
    QCOMPARE(ToastHost::instance().count(), 1);
    QCOMPARE(ToastHost::instance().texts(), QStringList{longText});
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") && !findItem(root(), "toast:success"); }));
    QCOMPARE(findItem(root(), "toast:fail")->width(), 0.84 * view()->width());
    QVERIFY(findItem(root(), "toastText")->property("lineCount").toInt() > 1);
    saveScreenshot(view(), "shared_toast_fail");
    // The host is shared by the whole run, and a toast left in it would upset the counts in the
    // cases that follow.
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([&] { return ToastHost::instance().count() == 0; }));
}

// The host's plain toast is its own box, not the app's success card.
void TestSharedDialogs::plainToastInItsOwnBox() {
    ToastHost::instance().showToast("Copied");
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:text"); }));
    QVERIFY(!findItem(root(), "toast:success"));
    QQuickItem* box = findItem(root(), "toast:text");
    QQuickItem* label = findItem(box, "toastText");
    QVERIFY(label);
    QCOMPARE(box->property("radius").toReal(), 10.0);
    QCOMPARE(box->property("color").value<QColor>(), QColor::fromRgbF(0, 0, 0, 0.87f));
    QCOMPARE(label->property("color").value<QColor>(), QColor(Qt::white));
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), 15);
    QCOMPARE(label->property("font").value<QFont>().weight(), QFont::Normal);
    // 16 wider and 8 taller than the label; with the label at (8, 4) that makes equal margins of 8
    // px at the sides and 4 px above and below.
    QCOMPARE(box->width(), label->width() + 16);
    QCOMPARE(box->height(), label->height() + 8);
    QCOMPARE(label->position(), QPointF(8, 4));
    const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
    // Centred on the screen in both directions, with less than 1 px of tolerance for sizes that do
    // not halve evenly.
    QVERIFY(qAbs(centre.x() - view()->width() / 2.0) < 1 && qAbs(centre.y() - view()->height() / 2.0) < 1);
    saveScreenshot(view(), "shared_toast_plain");
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([&] { return ToastHost::instance().count() == 0; }));
}

void TestSharedDialogs::toastDurations() {
    // Time now moves only through advance(), so the last millisecond before a deadline and the
    // deadline itself can be told apart. The source goes in before the first toast is shown, so
    // that the toast's timer runs on it.
    auto timers = std::make_shared<platform::ManualTimerSource>();
    platform::TimerSource::install(timers);
    auto& host = ToastHost::instance();
    // Advances the clock as well as checking, so calls add up: 2999 and then 1 make the 3000 ms of
    // the first toast. The count is tested first because row 0 exists only while a toast is there.
    auto dismissingAfter = [&](int ms) {
        timers->advance(std::chrono::milliseconds(ms));
        return host.count() == 1 && host.data(host.index(0), ToastHost::DismissingRole).toBool();
    };
    DiaryToast::showSuccessToast("three seconds", std::chrono::milliseconds(3000));
    QVERIFY(!dismissingAfter(2999));
    QVERIFY(dismissingAfter(1));
    // A toast whose time is up stays in the model, marked as dismissing, and its row is removed
    // 250 ms later.
    timers->advance(std::chrono::milliseconds(250));
    QCOMPARE(host.count(), 0);

    DiaryToast::showFailToast("always 2300");
    QVERIFY(!dismissingAfter(2299));
    QVERIFY(dismissingAfter(1));
    timers->advance(std::chrono::milliseconds(250));

    // A second toast's own time starts when it is shown.
    DiaryToast::showSuccessToast("first");
    timers->advance(std::chrono::milliseconds(2000));
    DiaryToast::showSuccessToast("second");
    QCOMPARE(host.texts(), QStringList{"second"});
    // The first toast's 2300 ms would have ended 300 ms into the second's. Had its timer survived,
    // the second toast would be dismissed early and one of these two checks would fail.
    QVERIFY(!dismissingAfter(2299));
    QVERIFY(dismissingAfter(1));
    timers->advance(std::chrono::milliseconds(250));
    QCOMPARE(host.count(), 0);
    // Takes the manual source out again; the held-arrow case after this one counts steps in real
    // time.
    platform::TimerSource::install(nullptr);
}

void TestSharedDialogs::heldArrowRepeatsEvery40ms() {
    QCOMPARE(ArrowButtonState::repeatIntervalMs, 40);
    QQmlComponent component(view()->engine());
    // Starts at the minimum, so the left arrow can be tried at its limit at once, with 29 steps of
    // room above for a long hold.
    component.setData("import QtQuick\nimport Diary.ScreenKit\n"
                      "HorizontalPickerWidget { width: 390; y: 300; minimum: 1; maximum: 30;"
                      " value: IntObservable { value: 1 } }",
                      QUrl());
    // The scoped pointer owns the picker; setParentItem() below only places it in the scene and
    // does not take over its deletion.
    QScopedPointer<QQuickItem> picker(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY2(picker, qPrintable(component.errorString()));
    picker->setParentItem(root());
    QObject* value = picker->property("value").value<QObject*>();
    QQuickItem* right = findItem(picker.get(), "picker:value:right");
    QQuickItem* left = findItem(picker.get(), "picker:value:left");
    QVERIFY(waitForStillPicture(view()));

    tap(left); // at the minimum: nothing
    QCOMPARE(value->property("value").toInt(), 1);
    tap(right);
    QCOMPARE(value->property("value").toInt(), 2);

    // Held: after the long press, a step every 40 ms, stopping at the maximum.
    const QPoint at = right->mapToScene(QPointF(right->width() / 2, right->height() / 2)).toPoint();
    QTest::mousePress(view(), Qt::LeftButton, {}, at);
    // Waits for the first repeated step before the clock starts, so the long press's own delay
    // does not count in the measurement.
    QVERIFY(waitUntil([&] { return value->property("value").toInt() > 2; }, 2000));
    // It keeps stepping, and never faster than its period: a busy machine can only make it slower.
    QElapsedTimer clock;
    clock.start();
    const int from = value->property("value").toInt();
    QVERIFY(waitUntil([&] { return value->property("value").toInt() - from >= 5; }, 10000));
    const qint64 elapsed = clock.elapsed();
    const int steps = value->property("value").toInt() - from;
    // The extra step allows for one that falls right after the clock starts. Five steps in 170 ms
    // pass, as 170 / 40 + 1 = 5; five in 150 ms fail, as 150 / 40 + 1 = 4.
    QVERIFY2(steps <= elapsed / 40 + 1, qPrintable(QString("%1 steps in %2 ms").arg(steps).arg(elapsed)));
    QVERIFY(waitUntil([&] { return value->property("value").toInt() == 30; }, 3000));
    QTest::qWait(200); // real time: five repeat periods without a step
    QCOMPARE(value->property("value").toInt(), 30); // no wrap-around
    QTest::mouseRelease(view(), Qt::LeftButton, {}, at);

    // Released: the repeat stops at once.
    value->setProperty("value", 10);
    QTest::mousePress(view(), Qt::LeftButton, {}, at);
    QVERIFY(waitUntil([&] { return value->property("value").toInt() > 12; }, 2000));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, at);
    const int released = value->property("value").toInt();
    QTest::qWait(200); // real time: five repeat periods without a step
    QCOMPARE(value->property("value").toInt(), released);

    // The arrow goes away during a hold: its timer goes with it.
    QTest::mousePress(view(), Qt::LeftButton, {}, at);
    QVERIFY(waitUntil([&] { return value->property("value").toInt() > released + 1; }, 2000));
    QPointer<QObject> keep(value);
    // Without a parent the value is not deleted along with the picker, so a step by a leftover
    // timer could still be seen in it.
    value->setParent(nullptr); // outlives the picker for the check
    picker.reset();
    const int gone = keep->property("value").toInt();
    QTest::qWait(200); // real time: five repeat periods without a step
    QCOMPARE(keep->property("value").toInt(), gone);
    // The arrow is gone, but the window still counts the button as pressed; the release ends that
    // before the next case uses the mouse.
    QTest::mouseRelease(view(), Qt::LeftButton, {}, at);
    // Nothing owns the value since it lost its parent, so it is deleted by hand.
    delete keep.data();
}

void TestSharedDialogs::escAndEdgeDragGoBack() {
    auto& navigator = NavigationService::navigator();
    // The route name alone is not enough: the page stack may still be busy with its transition,
    // and the next key or drag should meet a page at rest.
    auto settled = [&] { return !findItem(root(), "pageStack")->property("busy").toBool(); };
    navigator.pushNamed("/streak", QVariant::fromValue(StreakScreenArguments()));
    QVERIFY(waitUntil([&] { return navigator.topRouteName() == "/streak" && settled(); }));
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return navigator.topRouteName() == "/main" && settled(); }));

    navigator.pushNamed("/streak", QVariant::fromValue(StreakScreenArguments()));
    QVERIFY(waitUntil([&] { return navigator.topRouteName() == "/streak" && settled(); }));
    // The edge swipe is a touch gesture; a mouse has Esc.
    const int y = view()->height() / 2;
    // Static, so that the test device is registered once per process.
    static QPointingDevice* const touch = QTest::createTouchDevice();
    QTest::touchEvent(view(), touch).press(0, QPoint(4, y));
    // Fifteen moves of 20 px, at least 10 ms apart, from near the left edge to x = 300. Each
    // statement sends its own event when its temporary is destroyed, which is what makes this a
    // drag and not a single jump.
    for (int x = 20; x <= 300; x += 20) {
        QTest::touchEvent(view(), touch).move(0, QPoint(x, y));
        QTest::qWait(10); // real time: the finger's speed makes the swipe
    }
    QTest::touchEvent(view(), touch).release(0, QPoint(300, y));
    QVERIFY(waitUntil([&] { return navigator.topRouteName() == "/main" && settled(); }));

    // On the first page there is nothing to go back to.
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no page may go in it
    QCOMPARE(navigator.depth(), 1);
}

void TestSharedDialogs::routeRecords() {
    // Who builds "/main"'s record, as the route table passes its four fields on.
    const auto splash = MainScreenArguments::fromSplash(QStringLiteral("template_whats_new"));
    QCOMPARE(splash.dialogName, std::optional<QString>("template_whats_new"));
    QVERIFY(!splash.isFromOnboarding && !splash.shouldShowWelcomeBack && !splash.shouldShowPinScreen);
    QVERIFY(MainScreenArguments::fromOnboarding().isFromOnboarding);
    QVERIFY(MainScreenArguments::afterSignIn().shouldShowWelcomeBack);
    const auto fromNote = MainScreenArguments::fromNoteScreen(true);
    QVERIFY(fromNote.shouldShowPinScreen);
    // Coming from the note screen also names the "streak" dialog, whatever the PIN flag is used
    // for.
    QCOMPARE(fromNote.dialogName, std::optional<QString>("streak"));
    QVERIFY(NoteScreenArguments::withTemplatePicker().shouldOpenTemplateScreen);
    QCOMPARE(NoteScreenArguments::withMood(4).mood, std::optional<int>(4));
    QVERIFY(NoteScreenArguments::newEntryAt(QDateTime::currentDateTime()).isReadMode);
    QCOMPARE(PinScreenArguments::thenRoute("/main").nextRouteSettingsOrEmpty().name,
             std::optional<QString>("/main"));
    // Only a name was given, so the next route's arguments have to be an invalid QVariant and not
    // some default record.
    QVERIFY(!PinScreenArguments::thenRoute("/main").nextRouteSettingsOrEmpty().arguments.isValid());

    // A caller of "/note" acts on a MainScreenResults only.
    MainScreenResults results;
    results.shouldShowPinScreen = true;
    // The result is matched by its exact type. An empty QVariant, a plain bool and even
    // MainScreenArguments, which has a shouldShowPinScreen field too, must all give no result.
    QVERIFY(MainScreenResults::fromResult(QVariant::fromValue(results)).has_value());
    QVERIFY(!MainScreenResults::fromResult(QVariant()).has_value());
    QVERIFY(!MainScreenResults::fromResult(QVariant(true)).has_value());
    QVERIFY(!MainScreenResults::fromResult(QVariant::fromValue(MainScreenArguments())).has_value());
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestSharedDialogs)
#include "tst_shared_dialogs.moc"
