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

# diary_use_moc_wrapper(<directory>)
# Points the automatic moc pass of every target in <directory> and below at the wrapper.
function(diary_use_moc_wrapper dir)
  if(NOT EXISTS ${CMAKE_BINARY_DIR}/moc_wrapper.sh)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_wrapper.sh)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    diary_use_moc_wrapper(${subdir})
  endforeach()
endfunction()
