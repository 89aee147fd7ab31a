# The pictures of the thirty themes (preview, diary background, screen header), drawn from the
# themes' colours by tools/theme_art at build time and bundled as qrc:/qt/qml/Diary/assets/themes/<theme>/.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/theme_art ${PROJECT_BINARY_DIR}/theme_art_build)

set(THEME_ART_ROOT ${CMAKE_CURRENT_BINARY_DIR}/theme_art)
set(THEME_ART_DIR ${THEME_ART_ROOT}/assets/themes)
set(THEME_ART_FILES)
foreach(theme purple forest lake boat winter sakura pink lighthouse magicDeer autumn deer house moon garden meadow)
  foreach(variant ${theme} ${theme}_dark)
    foreach(picture preview_image diary_background_image screen_header_image)
      list(APPEND THEME_ART_FILES ${THEME_ART_DIR}/${variant}/${picture}.webp)
    endforeach()
  endforeach()
endforeach()

add_custom_command(
  OUTPUT ${THEME_ART_FILES}
  COMMAND theme_art ${THEME_ART_DIR}
  DEPENDS theme_art
  COMMENT "Drawing the theme pictures"
  VERBATIM)
set_source_files_properties(${THEME_ART_FILES} PROPERTIES GENERATED TRUE)
qt_add_resources(DiaryCore "theme_pictures" PREFIX /qt/qml/Diary BASE ${THEME_ART_ROOT} FILES ${THEME_ART_FILES})
