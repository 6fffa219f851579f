# The colour eyedropper: the hook module through its exports, and the
# engine's side through velmora.h, each test against an X server of its
# own (Xvfb, started by the test). The test client links Xlib and XTEST to
# play the user and the other programs.
vl_add_test_suite(vl_eyedropper_tests eyedropper LABELS x11)
find_package(X11 REQUIRED)
target_sources(vl_eyedropper_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/eyedropper/x_test_display.cpp)
target_link_libraries(vl_eyedropper_tests PRIVATE vl_hook_x X11::X11 X11::Xtst)
add_dependencies(vl_eyedropper_tests vl_hook)

# Stand-in modules, each lacking one entry point the engine binds, in
# test-plugins/hook-without-<name>/VLHook.so; the tests point the engine's
# plugin folder (VL_PLUGIN_DIR) at them, or at the real module's folder.
set(VL_TEST_HOOK_ROOT ${CMAKE_BINARY_DIR}/test-plugins)
foreach(entry InitEyedropper GetEyedropperColor EyedropperProc VlHookInstall VlHookRemove)
  set(target vl_test_hook_without_${entry})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/eyedropper/incomplete_hook.c)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE VL_OMIT_${entry})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME VLHook
    LIBRARY_OUTPUT_DIRECTORY ${VL_TEST_HOOK_ROOT}/hook-without-${entry})
  add_dependencies(vl_eyedropper_tests ${target})
endforeach()
target_compile_definitions(vl_eyedropper_tests PRIVATE
  VL_HOOK_MODULE="$<TARGET_FILE:vl_hook>"
  VL_TEST_HOOK_ROOT="${VL_TEST_HOOK_ROOT}")
