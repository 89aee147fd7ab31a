# The streak screen's pictures (our own drawings) and its folder for the QML type registration.
set(STREAK_PICTURES assets/streak_screen/fire_icon.svg assets/streak_screen/gift_icon_light.svg
  assets/streak_screen/gift_icon_dark.svg assets/main_screen/chain_cross.svg assets/main_screen/chain_plus.svg
  assets/common/close_icon.svg)
qt_add_resources(App "streak_assets" PREFIX /qt/qml/Diary FILES ${STREAK_PICTURES})
target_include_directories(App PRIVATE ui/screens/streak)
