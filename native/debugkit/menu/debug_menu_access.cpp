/*
 * Decides whether the debug menu may open and asks for a code where production requires it.
 * requestAccess() either runs the opener inside the call or queues an alert, whose OK handler
 * compares the entry and queues the opener only on a match. The asking flag, the code and the open
 * alert are shared by the whole process; an atomic holds the flag and a mutex covers the code.
 */
#include "menu/debug_menu_access.h"

#include "device/run_config.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

namespace debugkit {
namespace {
std::atomic<bool> g_askForCode{true};
std::mutex g_codeMutex;
std::optional<QString> g_accessCode;
// The alert deletes itself on close, and a QPointer then reads as null instead of dangling.
QPointer<QDialog> g_alert;

QDialog* makeAlert(QWidget* from, std::function<void()> open) {
    auto* alert = new QDialog(from);
    alert->setObjectName(QStringLiteral("debugAccessAlert"));
    alert->setWindowTitle(QStringLiteral("Debug mode"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    auto* message = new QLabel(QStringLiteral("Please enter password to open the debug mode"), alert);
    message->setWordWrap(true);
    auto* field = new QLineEdit(alert);
    field->setObjectName(QStringLiteral("passwordField"));
    field->setPlaceholderText(QStringLiteral("Password"));
    field->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(alert);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("debugAccessOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("debugAccessCancel"));
    auto* layout = new QVBoxLayout(alert);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, alert, &QDialog::reject);
    // The alert is the connection's context object, so the handler is disconnected when it dies
    // and the captured raw pointers are valid whenever it runs.
    QObject::connect(buttons, &QDialogButtonBox::accepted, alert, [alert, field, open = std::move(open)] {
        const bool granted = DebugMenuAccess::matchesAccessCode(field->text());
        field->clear();
        // Closing comes first and the opener waits for a later turn of the event loop, so the menu
        // is not opened from inside the alert's own click handler.
        alert->accept();
        // No message, no counter: a wrong code only closes the alert.
        if (granted)
            QTimer::singleShot(0, open);
    });
    return alert;
}
} // namespace

bool DebugMenuAccess::askForCode() {
    return g_askForCode.load();
}

void DebugMenuAccess::setAskForCode(bool value) {
    g_askForCode.store(value);
}

void DebugMenuAccess::setAccessCode(std::optional<QString> code) {
    std::lock_guard lock(g_codeMutex);
    g_accessCode = std::move(code);
}

bool DebugMenuAccess::matchesAccessCode(const QString& entered) {
    std::lock_guard lock(g_codeMutex);
    if (!g_accessCode || g_accessCode->isEmpty())
        return false;
    const QString& code = *g_accessCode;
    // Compared in full whatever the first difference, same characters and case.
    int difference = code.size() ^ entered.size();
    // For the code "Ab12" and the entry "Ab1" the sizes give 4 ^ 3 = 7, and the last step compares
    // '2' with 0. OR never clears a bit, so the result stays nonzero.
    for (qsizetype i = 0; i < code.size(); ++i)
        difference |= code.at(i).unicode() ^ (i < entered.size() ? entered.at(i).unicode() : 0);
    return difference == 0;
}

void DebugMenuAccess::requestAccess(QWidget* from, std::function<void()> open) {
    if (corekit::UIApplication::runConfig() != corekit::RunConfig::production || !askForCode()) {
        open();
        return;
    }
    // The widget can be destroyed before the queued call runs; then no alert appears and the
    // opener is dropped.
    QPointer<QWidget> guardFrom(from);
    QTimer::singleShot(0, [guardFrom, open = std::move(open)] {
        if (!guardFrom)
            return;
        g_alert = makeAlert(guardFrom, open);
        g_alert->open();
    });
}

QDialog* DebugMenuAccess::currentAlert() {
    return g_alert;
}

} // namespace debugkit
