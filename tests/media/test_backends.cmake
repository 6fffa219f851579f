# Stand-in backend modules for the media tests, built beside each other in
# test-plugins/<variant>/ and never into bin/, where the real ones live.
# The tests point the engine at them through VL_PLUGIN_DIR.
set(VL_TEST_PLUGIN_ROOT ${CMAKE_BINARY_DIR}/test-plugins)

function(vl_test_backend target output variant)
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/media/test_backend.c)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output}
    LIBRARY_OUTPUT_DIRECTORY ${VL_TEST_PLUGIN_ROOT}/${variant})
  add_dependencies(vl_media_tests ${target})
endfunction()

vl_test_backend(vl_test_backend_wm9 VLWM9 complete TB_WM9)
vl_test_backend(vl_test_backend_qt VLQT complete TB_QT)
vl_test_backend(vl_test_backend_ds VLDS complete TB_DS)
# Each lacks one function the engine binds.
vl_test_backend(vl_test_backend_wm9_incomplete VLWM9 incomplete TB_WM9 TB_OMIT_SETPLAYBACKRATE)
vl_test_backend(vl_test_backend_qt_incomplete VLQT incomplete TB_QT TB_OMIT_SETPLAYBACKRATE)
vl_test_backend(vl_test_backend_ds_incomplete VLDS incomplete TB_DS TB_OMIT_SETPLAYBACKRATE)

target_compile_definitions(vl_media_tests PRIVATE
  VL_TEST_PLUGIN_ROOT="${VL_TEST_PLUGIN_ROOT}")
