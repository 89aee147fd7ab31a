#pragma once
#include <async/errors.h>

namespace diary {

// A stored or restored value of the wrong kind, or a required key that is missing.
class TypeError : public platform::Exception {
public:
    using Exception::Exception;
};

// A text that cannot be read as the form it should have (JSON, a known name).
class FormatError : public platform::Exception {
public:
    using Exception::Exception;
};

} // namespace diary
