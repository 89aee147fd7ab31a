#pragma once
#include "streak_cells_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The streak screen's logic: the seven day cells of the count that the route read as the
// screen was built, and what opening and closing send and store.
class StreakScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fromNote READ fromNote WRITE setFromNote NOTIFY fromNoteChanged)
    Q_PROPERTY(int actionsCount READ actionsCount WRITE setActionsCount NOTIFY actionsCountChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY actionsCountChanged)
    Q_PROPERTY(QAbstractItemModel* cells READ cells CONSTANT)
public:
    using QObject::QObject;

    bool fromNote() const { return m_fromNote; }
    void setFromNote(bool value);
    int actionsCount() const { return m_actionsCount; }
    void setActionsCount(int value);
    // "3 days".
    QString countText() const;
    // Day 1 to 7, following the count.
    QAbstractItemModel* cells() const { return m_cells; }

    // The page is showing: after a save it marks today as shown.
    Q_INVOKABLE void opened();
    Q_INVOKABLE void closeTapped();
    Q_INVOKABLE void imInTapped();
    // The page left the stack; without a tap of ours that was the back gesture.
    Q_INVOKABLE void removed();

Q_SIGNALS:
    void fromNoteChanged();
    void actionsCountChanged();

private:
    void closeWith(const QString& action);

    bool m_fromNote = false;
    int m_actionsCount = 0;
    StreakCellsModel* m_cells = new StreakCellsModel(this);
    bool m_opened = false;
    bool m_closed = false;
};

} // namespace diary
