#pragma once
#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <functional>
#include <QtQml/qqml.h>

namespace diary {

// Decides whether a text input dialog's Save is enabled.
using TextValidator = std::function<bool(const QString&)>;

// The text input dialog's field and Save: valid before the first check; with a validator,
// checked on the initial text and on every change. Save answers the text exactly as typed.
class TextInputDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // A TextValidator from C++ or a JavaScript function from QML; none: always valid.
    Q_PROPERTY(QVariant validator READ validator WRITE setValidator NOTIFY validChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
public:
    explicit TextInputDialogState(QObject* parent = nullptr)
        : QObject(parent) {}

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    QVariant validator() const { return m_validator; }
    void setValidator(const QVariant& validator);
    bool valid() const { return m_valid; }

Q_SIGNALS:
    void textChanged();
    void validChanged();

private:
    void check();

    QString m_text;
    QVariant m_validator;
    bool m_valid = true;
};

} // namespace diary

Q_DECLARE_METATYPE(diary::TextValidator)
