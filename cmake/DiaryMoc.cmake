# A source whose header declares a QObject includes that header's moc output at its end
# ("moc_<header>.cpp"): the moc code is then compiled in the unity batch that has already parsed
# the header and everything it includes, instead of parsing them all again in the target's
# mocs_compilation.cpp, which is left with the headers that have no source of their own.
#
# moc reads each header with all of its target's include directories, the compiler's own among
# them, and follows every #include it finds there. What it takes from other headers is Qt's and
# QML's macros and which classes are QObjects; the C++ library gives it none of these, yet reading
# it was two thirds of each run. Every target's automatic moc pass therefore goes through a
# wrapper that leaves out the compiler's include directories, keeping the system's header roots.
set(diary_moc_dropped "")
foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  if(NOT dir MATCHES "^${CMAKE_SYSROOT}(/usr/include|/usr/local/include|/usr/include/${CMAKE_LIBRARY_ARCHITECTURE})$")
    list(APPEND diary_moc_dropped "\"-I${dir}\"")
  endif()
endforeach()
if(diary_moc_dropped)
  list(JOIN diary_moc_dropped "|" DIARY_MOC_DROPPED)
  get_target_property(DIARY_MOC Qt6::moc LOCATION)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/moc_wrapper.sh.in ${CMAKE_BINARY_DIR}/moc_wrapper.sh
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endif()

# diary_generated_code(<directory>)
# For every target in <directory> and below: its automatic moc pass goes through the wrapper, and
# the code moc generates for headers without a source of their own is built with line tables
# only. Nobody steps through generated code for its variables, and describing every type in it is
# up to a sixth of its compile time. Nor does it load the target's precompiled header: the file is
# nearly always empty, and loading the header costs a few seconds more than the Qt headers the
# odd moc output needs. The QML type registrations are left alone: an option of their own would
# take them out of their unity batches.
function(diary_generated_code dir)
  set(line_tables $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      if(EXISTS ${CMAKE_BINARY_DIR}/moc_wrapper.sh)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_wrapper.sh)
      endif()
      get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen_dir)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(autogen_dir ${binary_dir}/${target}_autogen)
      endif()
      set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS ${line_tables} SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    diary_generated_code(${subdir})
  endforeach()
endfunction()
