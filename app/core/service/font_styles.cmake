# Where scripts/setup puts the font files of the entry font styles; read at start-up. Defined for
# the whole library: a source with definitions of its own is left out of the unity batch.
target_compile_definitions(DiaryCore PRIVATE
  DIARY_FONT_STYLES_DIR="${CMAKE_SOURCE_DIR}/third_party/font_styles")
