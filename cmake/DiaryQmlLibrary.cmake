# diary_qml_library(<target>)
# What each of the app's libraries with a QML module needs once its module is declared: consumers
# include its headers from its folder; it takes the app's precompiled header; a static one is
# linked into the shared App and the test programs, so it is position-independent; and its type
# registration, compiled in one of the library's unity batches, which has parsed most of the
# headers it needs, names each declaring header by file name alone, so the library looks in
# every folder that holds one of its headers (no header of ours shares a name with a system one).
# The modules have no plugin: the registration registers its module when the library is loaded
# (app_start.cpp keeps the static ones' registrations in the App).
function(diary_qml_library target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_precompile_headers(${target} REUSE_FROM DiaryPch)
  # All of its sources, its QML files' compiled code among them, in one batch: a batch spends
  # most of its time loading the precompiled header and parsing the app's headers again, so a
  # library in one batch takes about half the CPU of batches of 16. A library can still set
  # a batch size of its own after this call.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
  get_target_property(sources ${target} SOURCES)
  set(header_dirs "")
  foreach(source ${sources})
    if(source MATCHES "\\.h$" AND NOT source MATCHES "^\\$<")
      get_filename_component(path ${source} ABSOLUTE)
      get_filename_component(dir ${path} DIRECTORY)
      list(APPEND header_dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})
endfunction()
