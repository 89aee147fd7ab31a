# The kit's font, Nunito (SIL Open Font License, text bundled alongside), from the npm package
# that scripts/setup installs into node_modules/. Without it the system font stands in.
set(NUNITO_DIR ${PROJECT_SOURCE_DIR}/node_modules/@expo-google-fonts/nunito)
set(NUNITO_FILES 400Regular/Nunito_400Regular.ttf 400Regular_Italic/Nunito_400Regular_Italic.ttf
                 600SemiBold/Nunito_600SemiBold.ttf 700Bold/Nunito_700Bold.ttf LICENSE_FONT)
set(NUNITO_FOUND TRUE)
foreach(file ${NUNITO_FILES})
  if(NOT EXISTS ${NUNITO_DIR}/${file})
    set(NUNITO_FOUND FALSE)
  endif()
endforeach()
if(NUNITO_FOUND)
  list(TRANSFORM NUNITO_FILES PREPEND ${NUNITO_DIR}/)
  qt_add_resources(PlinthUi "plinth_fonts" PREFIX "/fonts/nunito" BASE ${NUNITO_DIR} FILES ${NUNITO_FILES})
else()
  message(WARNING "Nunito is missing: run scripts/setup. The system font stands in.")
endif()
