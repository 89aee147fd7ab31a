# corekit_add_info_file(<target> BUNDLE_ID <id> VERSION <x.y.z> [BUILD <n>] [DISPLAY_NAME <name>]
#                       [NAME <name>] [URL_SCHEMES <scheme>...])
# Writes "Info.plist" beside the target's program: the information dictionary MainBundle reads.
function(corekit_add_info_file target)
  cmake_parse_arguments(I "" "BUNDLE_ID;VERSION;BUILD;DISPLAY_NAME;NAME" "URL_SCHEMES" ${ARGN})
  if(NOT I_BUNDLE_ID OR NOT I_VERSION)
    message(FATAL_ERROR "corekit_add_info_file: BUNDLE_ID and VERSION are required")
  endif()
  if(NOT I_BUILD)
    set(I_BUILD "1")
  endif()
  if(NOT I_NAME)
    set(I_NAME "${target}")
  endif()
  set(entries "")
  string(APPEND entries "\t<key>CFBundleIdentifier</key>\n\t<string>${I_BUNDLE_ID}</string>\n")
  string(APPEND entries "\t<key>CFBundleName</key>\n\t<string>${I_NAME}</string>\n")
  if(I_DISPLAY_NAME)
    string(APPEND entries "\t<key>CFBundleDisplayName</key>\n\t<string>${I_DISPLAY_NAME}</string>\n")
  endif()
  string(APPEND entries "\t<key>CFBundleShortVersionString</key>\n\t<string>${I_VERSION}</string>\n")
  string(APPEND entries "\t<key>CFBundleVersion</key>\n\t<string>${I_BUILD}</string>\n")
  if(I_URL_SCHEMES)
    string(APPEND entries "\t<key>CFBundleURLTypes</key>\n\t<array>\n\t\t<dict>\n")
    string(APPEND entries "\t\t\t<key>CFBundleURLName</key>\n\t\t\t<string>${I_BUNDLE_ID}</string>\n")
    string(APPEND entries "\t\t\t<key>CFBundleURLSchemes</key>\n\t\t\t<array>\n")
    foreach(scheme ${I_URL_SCHEMES})
      string(APPEND entries "\t\t\t\t<string>${scheme}</string>\n")
    endforeach()
    string(APPEND entries "\t\t\t</array>\n\t\t</dict>\n\t</array>\n")
  endif()
  file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/Info.plist" CONTENT
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
${entries}</dict>
</plist>
")
endfunction()

# corekit_add_app_catalogue(<target> FILE <Applications.plist>)
# Copies the app descriptor catalogue beside the target's program, where VelmoraApplication reads it.
function(corekit_add_app_catalogue target)
  cmake_parse_arguments(C "" "FILE" "" ${ARGN})
  if(NOT C_FILE)
    set(C_FILE ${CMAKE_SOURCE_DIR}/native/corekit/catalogue/Applications.plist)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${C_FILE})
  file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/Applications.plist" INPUT ${C_FILE})
endfunction()

# corekit_add_resource_bundle(<target> NAME <resourceName> DIR <folder>)
# Copies <folder> to "<resourceName>.bundle" beside the target's library or program, where the
# framework's bundle class finds it. Copied again whenever a file of the folder changes.
function(corekit_add_resource_bundle target)
  cmake_parse_arguments(B "" "NAME;DIR" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${B_DIR}/*)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${B_NAME}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_FILE_DIR:${target}>/${B_NAME}.bundle
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${B_DIR} $<TARGET_FILE_DIR:${target}>/${B_NAME}.bundle
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files}
    VERBATIM)
  add_custom_target(${target}_${B_NAME}_bundle ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_${B_NAME}_bundle)
endfunction()
