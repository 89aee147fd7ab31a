# Where scripts/setup puts the font files of the entry font styles; read at start-up.
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/service/font_styles.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  DIARY_FONT_STYLES_DIR="${CMAKE_SOURCE_DIR}/third_party/font_styles")
