# The template cards' pictures (our own drawings), under qrc:/qt/qml/Diary/assets/templates/.
file(GLOB TEMPLATE_PICTURES RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/assets/templates/*.svg)
qt_add_resources(App "template_assets" PREFIX /qt/qml/Diary FILES ${TEMPLATE_PICTURES})
