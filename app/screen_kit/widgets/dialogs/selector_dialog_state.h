#pragma once
#include "widgets/pickers/observables.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>

namespace diary {

// A date or time dialog's working copy: made from the input when the dialog opens, changed by
// the picker, answered on Save. The caller's value is never touched.
class SelectorDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime initial READ initial WRITE setInitial NOTIFY initialChanged)
    // The initial value as ISO text: passing through QML keeps UTC values in UTC.
    Q_PROPERTY(QString initialText READ initialText WRITE setInitialText NOTIFY initialChanged)
    Q_PROPERTY(diary::DateTimeObservable* selected READ selected CONSTANT)
public:
    explicit SelectorDialogState(QObject* parent = nullptr)
        : QObject(parent) {}

    const QDateTime& initial() const { return m_initial; }
    void setInitial(const QDateTime& initial) {
        m_initial = initial;
        m_selected.setValue(initial);
        Q_EMIT initialChanged();
    }
    QString initialText() const { return toText(m_initial); }
    void setInitialText(const QString& text) { setInitial(fromText(text)); }
    DateTimeObservable* selected() { return &m_selected; }
    QDateTime value() const { return m_selected.value(); }

    // The answer of Save, as ISO text (fromText reads it back).
    Q_INVOKABLE virtual QString save() { return toText(m_selected.value()); }

    static QString toText(const QDateTime& value) { return value.toString(Qt::ISODateWithMs); }
    // A text without an offset is a local wall-clock reading, built as every local time is.
    static QDateTime fromText(const QString& text);

Q_SIGNALS:
    void initialChanged();

private:
    QDateTime m_initial;
    DateTimeObservable m_selected;
};

// Save also sends the calendar tab's save event, whoever opened the dialog.
class DateSelectorDialogState : public diary::SelectorDialogState {
    Q_OBJECT
    QML_ELEMENT
public:
    using SelectorDialogState::SelectorDialogState;
    QString save() override;
};

} // namespace diary
