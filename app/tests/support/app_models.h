#pragma once
#include "ui/app/app_root.h"
#include "ui/di/model_scope.h"

#include <locator/service_locator.h>

// The models the root provides, built on first use from what the test registered.
inline diary::ModelScope& appModels()
{
    diary::AppRoot::buildModels();
    return *platform::ServiceLocator::instance().get<diary::ModelScope>();
}
