/*
 * Rechecks the text when it changes or a validator is set, and announces validity only when the
 * result flips.
 */
#include "text_input_dialog_state.h"

namespace diary {

void TextInputDialogState::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    check();
}

void TextInputDialogState::setValidator(const QVariant& validator) {
    m_validator = validator;
    check();
}

void TextInputDialogState::check() {
    bool valid = true;
    // The C++ type is tried before the script one; an empty function, a non-callable value or no
    // validator leaves the text valid.
    if (m_validator.canConvert<TextValidator>()) {
        const auto f = m_validator.value<TextValidator>();
        valid = !f || f(m_text);
    } else if (m_validator.canConvert<QJSValue>()) {
        QJSValue f = m_validator.value<QJSValue>();
        if (f.isCallable())
            valid = f.call({QJSValue(m_text)}).toBool();
    }
    if (valid == m_valid)
        return;
    m_valid = valid;
    Q_EMIT validChanged();
}

} // namespace diary

#include "moc_text_input_dialog_state.cpp"
