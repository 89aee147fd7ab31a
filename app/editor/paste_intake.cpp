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
    m_frame = connect(window, &QQuickWindow::afterRendering, this, &PasteIntake::takeNextPiece, Qt::QueuedConnection);
    m_next.start(firstPieceAtLatestMs);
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
    Q_EMIT runningChanged();
}

} // namespace diary

#include "moc_paste_intake.cpp"
