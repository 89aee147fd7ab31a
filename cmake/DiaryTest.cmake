# diary_test_reuse_pch(<test> <support target>)
# The test takes the support target's precompiled header; its generated moc file, which holds
# nothing of the test's own, skips it (loading a large header costs more than that file).
function(diary_test_reuse_pch name support)
  # The header is precompiled with the tests' debug information, or GCC cannot take it.
  diary_test_debug_info(${support})
  target_precompile_headers(${name} REUSE_FROM ${support})
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# diary_test_debug_info(<target>)
# Test code keeps function names and line tables (stack traces, debugger backtraces) but not the
# full description of every type and variable: writing that for each test program's headers
# is about a tenth of its compile time, and the objects are half the size to link.
function(diary_test_debug_info target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endfunction()

# diary_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable per topic, run headless with a private data root.
function(diary_add_test name)
  cmake_parse_arguments(T "" "TZ" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  diary_test_debug_info(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TZ)
    set(T_TZ "Europe/Berlin")
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TZ=${T_TZ};LC_ALL=C.UTF-8;DIARY_INTERNET_CHECK_ADDRESSES=127.0.0.1:9;DIARY_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/${name};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/${name}/xdg-data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-data/${name}/xdg-config;DIARY_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()
