#pragma once
#include <exception>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace backup {

// Reads a JSON array of objects, handing each object to `onElement` as it is read, several
// times faster than the library's parser (strings are copied in runs, not a character at a
// time). Only for text it reads in full: returns false at the first thing it does not take (a
// syntax error, but also a byte order mark, deep nesting, an integer beyond 64 bits, a real
// number out of range) and when `onElement` throws, so that the caller reads the text again
// with the library's parser for its exact values and faults. An element it hands over equals
// the library's parse of the same text, number kinds included.
bool readJsonObjectArray(std::string_view text, const std::function<void(nlohmann::ordered_json&)>& onElement);

// The same, but the first element `onElement` throws for ends the handing over: the rest of
// the text is only read through, so that a broken text still counts first. True when the whole
// text was taken; `rejected` then holds that element's exception, if any.
bool readJsonObjectArray(std::string_view text, const std::function<void(nlohmann::ordered_json&)>& onElement,
                         std::exception_ptr& rejected);

} // namespace backup
