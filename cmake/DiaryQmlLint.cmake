# diary_add_qmllint_tests()
# One test per QML module of the project: qmllint over the module's QML files, with the modules'
# folders in the build (laid out by URI) on the import path and the module's resources, as the
# build's own lint targets run it. Which kinds of finding fail the test is set in .qmllint.ini at
# the root, which qmllint run by hand and the QML language server read too, and in
# tools/run_qmllint.py. Called deferred from the top-level list, when every directory has
# declared its modules.
function(diary_add_qmllint_tests)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  _diary_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(uri ${target} QT_QML_MODULE_URI)
    get_target_property(files ${target} QT_QML_LINT_FILES)
    if(NOT uri OR NOT files)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(qrc_files ${target} _qt_generated_qrc_files)
    set(resources "")
    foreach(qrc ${qrc_files})
      list(APPEND resources --resource ${qrc})
    endforeach()
    add_test(NAME qmllint_${uri}
             COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/run_qmllint.py
                     $<TARGET_FILE:Qt6::qmllint> -I ${QT_QML_OUTPUT_DIRECTORY}
                     ${resources} ${files}
             WORKING_DIRECTORY ${source_dir})
  endforeach()
endfunction()
