#pragma once
#include "root/app_root.h"
#include "models/model_scope.h"
#include "themes/diary_theme.h"

#include <locator/service_locator.h>

// The models the root provides, built on first use from what the test registered.
inline diary::ModelScope& appModels()
{
    diary::AppRoot::buildModels();
    return *platform::ServiceLocator::instance().get<diary::ModelScope>();
}

// The theme of that text form ("pink", "pink_dark"), the first theme when none has it.
inline const diary::DiaryTheme& themeNamed(const QString& textForm)
{
    for (const auto& t : diary::DiaryTheme::themesList())
        if (t.toString() == textForm)
            return t;
    return diary::DiaryTheme::themesList().front();
}
