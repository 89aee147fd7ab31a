#pragma once

#include "kept_keys.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTimer>
#include <optional>

class QQuickWindow;

namespace diary {

// A long pasted text taken into a document a piece at a time: the first piece once the window
// has drawn a frame (which shows that the paste is being taken in), each next one on a later turn
// of the event loop, so that the window draws and takes events between them. A piece ends at a
// line break where one comes after its length: a line cut in pieces would be laid out again
// whole with each. The pieces make one undo step. Keys typed meanwhile are kept and go to the
// window, in order, once the paste is in.
class PasteIntake : public QObject {
    Q_OBJECT

public:
    // A paste up to this long goes in at once.
    static constexpr qsizetype pieceLength = 32 * 1024;

    explicit PasteIntake(QObject* parent = nullptr);

    // From start until the last piece is in.
    bool running() const { return m_cursor.has_value(); }
    // Takes `text` in at `cursor`, whose selection it replaces; without a window, at once.
    void start(const QTextCursor& cursor, const QString& text, QQuickWindow* window);
    // What is left goes in now.
    void finish();
    // What is left is dropped: the document's content is being replaced.
    void cancel();

Q_SIGNALS:
    void runningChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeNextPiece();
    void end();

    std::optional<QTextCursor> m_cursor;
    QString m_text;
    qsizetype m_taken = 0;
    bool m_inserting = false;
    QTimer m_next;
    QMetaObject::Connection m_frame;
    QPointer<QQuickWindow> m_window;
    KeptKeys m_keys;
};

} // namespace diary
