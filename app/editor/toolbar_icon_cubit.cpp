#include "toolbar_icon_cubit.h"

#include "service/preferences_service.h"

#include <async/spawn.h>

namespace diary {

ToolbarIconCubit::ToolbarIconCubit(std::shared_ptr<PreferencesService> preferences)
    : BaseCubit(ToolbarIconState{})
    , m_preferences(std::move(preferences))
{
}

QString ToolbarIconCubit::preferenceKey(EditNoteOption option)
{
    static const char* const names[] = {"addTemplate", "addPhoto", "editTextStyle",
                                        "addLists", "addBackground", "addSticker"};
    return QStringLiteral("is_toolbar_feature_%1_clicked").arg(QLatin1String(names[int(option)]));
}

std::optional<EditNoteOption> ToolbarIconCubit::optionByName(const QString& name)
{
    for (int i = 0; i <= int(EditNoteOption::addSticker); ++i) {
        const auto option = EditNoteOption(i);
        if (preferenceKey(option) == QStringLiteral("is_toolbar_feature_%1_clicked").arg(name))
            return option;
    }
    return std::nullopt;
}

void ToolbarIconCubit::init(EditNoteOption option)
{
    if (m_option)
        return;
    m_option = option;
    if (!canShowNewMarker(option))
        return;
    const bool promoted = NewFeatureManager::instance().hasPromotion(option);
    const bool tapped = m_preferences->getBool(preferenceKey(option), false);
    emit(state().copyWith(promoted && !tapped));
}

void ToolbarIconCubit::initWith(const QString& optionName)
{
    if (const auto option = optionByName(optionName))
        init(*option);
}

void ToolbarIconCubit::hideBadgeIconIfNeeded()
{
    if (!m_option || !canShowNewMarker(*m_option))
        return;
    platform::spawn(m_preferences->setBool(preferenceKey(*m_option), true));
    emit(state().copyWith(false));
}

} // namespace diary

#include "moc_toolbar_icon_cubit.cpp"
// The meta-object of the state its header declares.
#include "moc_toolbar_icon_page_state.cpp"
