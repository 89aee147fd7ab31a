#pragma once
#include "service/new_feature_manager.h"
#include "base/base_cubit.h"

#include <QString>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

// A toolbar button's state: whether it shows the "new" dot.
struct ToolbarIconState {
    bool showBadge = false;
    ToolbarIconState copyWith(std::optional<bool> value) const { return {value.value_or(showBadge)}; }
    friend bool operator==(const ToolbarIconState&, const ToolbarIconState&) = default;
};

class PreferencesService;

// The state holder of one toolbar button. A tap hides the dot for good.
class ToolbarIconCubit : public diary::BaseCubitObject, public BaseCubit<ToolbarIconCubit, ToolbarIconState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the button's ToolbarIconPageState")
    Q_PROPERTY(bool showBadge READ showBadge NOTIFY stateChanged)
public:
    explicit ToolbarIconCubit(std::shared_ptr<PreferencesService> preferences);

    // Once per holder.
    void init(EditNoteOption option);
    Q_INVOKABLE void initWith(const QString& optionName);
    Q_INVOKABLE void hideBadgeIconIfNeeded();
    bool showBadge() const { return state().showBadge; }

    // Whether a button may show the dot at all: all but the photo button.
    static bool canShowNewMarker(EditNoteOption option) { return option != EditNoteOption::addPhoto; }
    static QString preferenceKey(EditNoteOption option);
    static std::optional<EditNoteOption> optionByName(const QString& name);

private:
    std::shared_ptr<PreferencesService> m_preferences;
    std::optional<EditNoteOption> m_option;
};

} // namespace diary
