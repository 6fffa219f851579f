# The main window's logic (list lines and captions, dropped files, preview
# arithmetic) against the real engine, started once in the suite's own
# main, with real small files made at test time.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
file(GLOB vl_main_logic_test_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/frontend_main/*_test.cpp)
add_executable(vl_frontend_main_tests ${vl_main_logic_test_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/frontend_main/main_logic_test_main.cpp)
target_link_libraries(vl_frontend_main_tests PRIVATE
  vl_frontend_main vl_frontend_scripted_prompter Qt6::Widgets GTest::gtest)
# The engine loads its media modules from its own folder.
add_dependencies(vl_frontend_main_tests vl_backend_ds vl_backend_qt vl_backend_wm9 vl_hook)
# The main sets the null sound output, no update server and the offscreen
# platform as well, for runs outside CTest. (Each property can be given
# once here: a list value would not survive gtest_discover_tests.)
gtest_discover_tests(vl_frontend_main_tests DISCOVERY_TIMEOUT 120
  PROPERTIES ENVIRONMENT "TMPDIR=${VL_TEST_TMP}"
  ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
  LABELS frontend)
