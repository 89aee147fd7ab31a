#pragma once
#include <QString>

namespace diary {

// Which named screen is on top, as the route observer recorded it.
class NavigationStack {
public:
    virtual ~NavigationStack() = default;
    virtual QString lastRouteName() const = 0;
};

} // namespace diary
