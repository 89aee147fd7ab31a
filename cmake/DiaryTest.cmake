# diary_test_reuse_pch(<test> <support target>)
# The test takes the support target's precompiled header.
function(diary_test_reuse_pch name support)
  # The support library, and so the header, is built with the tests' debug level: a header
  # with full debug information would only be larger to load.
  diary_test_debug_info(${support})
  target_precompile_headers(${name} REUSE_FROM ${support})
endfunction()

# diary_tests_share_pch(TESTS <tests...> HEADERS <headers...>)
# Tests of one folder, built against the same libraries, parse the headers they all include once:
# the first test precompiles them and the others take its header. Parsing QtTest alone costs a
# test more than loading the precompiled header does.
function(diary_tests_share_pch)
  cmake_parse_arguments(P "" "" "TESTS;HEADERS" ${ARGN})
  list(POP_FRONT P_TESTS first)
  target_precompile_headers(${first} PRIVATE ${P_HEADERS})
  foreach(test ${P_TESTS})
    target_precompile_headers(${test} REUSE_FROM ${first})
  endforeach()
endfunction()

# diary_test_debug_info(<target>)
# Test code keeps function names and line tables (stack traces, debugger backtraces) but not the
# full description of every type and variable: writing that for each test program's headers
# is about a tenth of its compile time, and the objects are half the size to link.
function(diary_test_debug_info target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endfunction()

# diary_test_moc(<test> <sources...>)
# Each test source declares its test class itself and includes "<source>.moc" at its end. moc
# reads only that file: the class needs nothing from the headers, and the automatic pass would
# follow every header the test includes, which costs a test more than its own link. Headers
# listed beside a test are not run through moc: a QObject that tests share belongs in a support
# library. Nor does uic run: the "ui_*.h" headers tests include are the kits' own, not forms.
function(diary_test_moc name)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  set(moc_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_moc)
  foreach(source ${ARGN})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(source_path ${source} ABSOLUTE)
    get_filename_component(source_name ${source} NAME_WE)
    set(moc_file ${moc_dir}/${source_name}.moc)
    add_custom_command(OUTPUT ${moc_file}
      COMMAND Qt6::moc -o ${moc_file} ${source_path}
      DEPENDS ${source_path} Qt6::moc
      VERBATIM)
    target_sources(${name} PRIVATE ${moc_file})
  endforeach()
  target_include_directories(${name} PRIVATE ${moc_dir})
endfunction()

# diary_add_test(<name> SOURCES <files...> LIBS <targets...> [TZ <zone>] [IN_PARTS])
# One QtTest executable per topic, run headless with a private data root. IN_PARTS: the
# program is run only by the parts diary_test_part gives it.
function(diary_add_test name)
  cmake_parse_arguments(T "IN_PARTS" "TZ" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  diary_test_moc(${name} ${T_SOURCES})
  diary_test_debug_info(${name})
  # The test programs are linked many at a time, beside the compiles: lld's threads would only
  # add the cost of sharing out the work (about a third of each link's CPU).
  if(LLD_PROGRAM)
    target_link_options(${name} PRIVATE -Wl,--threads=1)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TZ)
    set(T_TZ "Europe/Berlin")
  endif()
  # The parts run in the same zone.
  set_target_properties(${name} PROPERTIES DIARY_TEST_TZ ${T_TZ})
  if(NOT T_IN_PARTS)
    add_test(NAME ${name} COMMAND ${name})
    diary_test_environment(${name} ${name} ${T_TZ})
  endif()
endfunction()

# diary_test_part(<program> <part> [ARGS <test functions or function:row...>] [ENV <VAR=value...>])
# A long program's functions or rows run as a ctest entry of their own ("<program>/<part>"),
# beside its other parts, with a data root of its own.
function(diary_test_part name part)
  cmake_parse_arguments(P "" "" "ARGS;ENV" ${ARGN})
  add_test(NAME ${name}/${part} COMMAND ${name} ${P_ARGS})
  get_target_property(tz ${name} DIARY_TEST_TZ)
  diary_test_environment(${name}/${part} ${name}-${part} ${tz} ${P_ENV})
endfunction()

function(diary_test_environment test data_name tz)
  set(data ${CMAKE_BINARY_DIR}/test-data/${data_name})
  set_tests_properties(${test} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TZ=${tz};LC_ALL=C.UTF-8;DIARY_INTERNET_CHECK_ADDRESSES=127.0.0.1:9;DIARY_DATA_DIR=${data};XDG_DATA_HOME=${data}/xdg-data;XDG_CONFIG_HOME=${data}/xdg-config;DIARY_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;${ARGN}")
endfunction()
