#pragma once
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

namespace settingskit {

// The element at `index`, or none when the index lies outside the list.
template <typename T> std::optional<T> elementAt(const std::vector<T>& list, qsizetype index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

} // namespace settingskit
