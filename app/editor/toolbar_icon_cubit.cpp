/*
 * Decides whether one toolbar button shows its dot and remembers the tap that removes it. init
 * fixes the option and shows the dot if the option is promoted and its stored flag is not set;
 * hideBadgeIconIfNeeded sets that flag and clears the dot.
 */
#include "toolbar_icon_cubit.h"

#include "service/preferences_service.h"

#include <async/spawn.h>

#include <iterator>

namespace diary {

ToolbarIconCubit::ToolbarIconCubit(std::shared_ptr<PreferencesService> preferences)
    : BaseCubit(ToolbarIconState{})
    , m_preferences(std::move(preferences))
{
}

namespace {
// Each option's name in its preference key, in the order of `EditNoteOption`.
constexpr const char* optionNames[] = {"addTemplate", "addPhoto", "editTextStyle",
                                       "addLists", "addBackground", "addSticker"};
} // namespace

QString ToolbarIconCubit::preferenceKey(EditNoteOption option)
{
    // The enum value is the array index, so both must keep the same order. The names are part of
    // stored keys: changing one would lose the taps saved under it.
    return QStringLiteral("is_toolbar_feature_%1_clicked").arg(QLatin1String(optionNames[int(option)]));
}

std::optional<EditNoteOption> ToolbarIconCubit::optionByName(const QString& name)
{
    for (int i = 0; i < int(std::size(optionNames)); ++i)
        if (name == QLatin1String(optionNames[i]))
            return EditNoteOption(i);
    return std::nullopt;
}

void ToolbarIconCubit::init(EditNoteOption option)
{
    // The first option wins. It is recorded even for the photo button, whose state then stays
    // without a dot.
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
    // An unknown name sets no option, so a later call can still do so.
    if (const auto option = optionByName(optionName))
        init(*option);
}

void ToolbarIconCubit::hideBadgeIconIfNeeded()
{
    if (!m_option || !canShowNewMarker(*m_option))
        return;
    // The dot goes without waiting for the write. The flag is stored even if no dot was showing,
    // so a later promotion of this option stays hidden too.
    platform::spawn(m_preferences->setBool(preferenceKey(*m_option), true));
    emit(state().copyWith(false));
}

} // namespace diary

#include "moc_toolbar_icon_cubit.cpp"
// The meta-object of the state its header declares.
#include "moc_toolbar_icon_page_state.cpp"
