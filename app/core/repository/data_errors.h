#pragma once
#include <async/errors.h>

namespace diary {

// A stored or restored value of the wrong kind, or a required key that is missing. Expected
// and handled (a row is named, a restore refused): it takes no stack trace.
class TypeError : public platform::Exception {
public:
    explicit TypeError(const std::string& message)
        : Exception(message, WithoutTrace{}) {}
};

// A text that cannot be read as the form it should have (JSON, a known name). As TypeError,
// it takes no stack trace.
class FormatError : public platform::Exception {
public:
    explicit FormatError(const std::string& message)
        : Exception(message, WithoutTrace{}) {}
};

} // namespace diary
