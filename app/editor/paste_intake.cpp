#include "paste_intake.h"

#include <QQuickWindow>

namespace diary {

namespace {

// Should no frame come (a window out of sight), the first piece goes in after this.
constexpr int firstPieceAtLatestMs = 100;

} // namespace

PasteIntake::PasteIntake(QObject* parent)
    : QObject(parent) {
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &PasteIntake::takeNextPiece);
}

void PasteIntake::start(const QTextCursor& cursor, const QString& text, QQuickWindow* window) {
    finish();
    m_cursor = cursor;
    m_text = text;
    m_taken = 0;
    Q_EMIT runningChanged();
    if (!window) {
        finish();
        return;
    }
    m_window = window;
    window->installEventFilter(this);
    m_frame = connect(window, &QQuickWindow::afterRendering, this, &PasteIntake::takeNextPiece, Qt::QueuedConnection);
    m_next.start(firstPieceAtLatestMs);
}

bool PasteIntake::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && running() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // A key now would land inside the paste: it goes in after it, as typed.
        m_keys.keep(*static_cast<QKeyEvent*>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PasteIntake::takeNextPiece() {
    disconnect(m_frame);
    // A reader of the document the insertion notifies may ask for the rest: it comes after.
    if (!m_cursor || m_inserting)
        return;
    qsizetype end = m_text.indexOf(u'\n', m_taken + pieceLength - 1);
    end = end < 0 ? m_text.size() : end + 1;
    const bool first = m_taken == 0;
    const QString piece = m_text.mid(m_taken, end - m_taken);
    m_taken = end;
    m_inserting = true;
    if (first)
        m_cursor->beginEditBlock();
    else
        m_cursor->joinPreviousEditBlock();
    m_cursor->insertText(piece);
    m_cursor->endEditBlock();
    m_inserting = false;
    if (m_taken < m_text.size())
        m_next.start(0);
    else
        this->end();
}

void PasteIntake::finish() {
    while (m_cursor && !m_inserting)
        takeNextPiece();
}

void PasteIntake::cancel() {
    if (m_cursor)
        end();
}

void PasteIntake::end() {
    disconnect(m_frame);
    m_next.stop();
    m_cursor.reset();
    m_text.clear();
    if (m_window) {
        m_window->removeEventFilter(this);
        // On a later turn: the end can come inside a reader of the document (a save taking in
        // the rest), which the keys must not change under it.
        if (!m_keys.isEmpty())
            QTimer::singleShot(0, this, [this, window = m_window] { m_keys.replay(window); });
    }
    m_window.clear();
    Q_EMIT runningChanged();
}

} // namespace diary

#include "moc_paste_intake.cpp"
