#pragma once
#include <QString>
#include <optional>

namespace diary {

class SecureAccessValidator {
public:
    // A recovery e-mail address: present, more than 4 characters once trimmed, and the whole
    // untrimmed text an address (so surrounding blanks or a trailing line break refuse it).
    static bool isEmailValid(const std::optional<QString>& text);
};

} // namespace diary
