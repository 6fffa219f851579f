# The front end's shell services, against the real engine (started once in
# the suite's own main) and real tools: a private dbus-daemon for the
# screen-saver inhibit, the desktop's validators for the installed data.
find_package(Qt6 REQUIRED COMPONENTS Core Gui DBus Test)
file(GLOB vl_shell_test_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/frontend_shell/*_test.cpp)
add_executable(vl_frontend_shell_tests ${vl_shell_test_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/frontend_shell/shell_test_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frontend_shell/fake_screen_saver.h)
set_target_properties(vl_frontend_shell_tests PROPERTIES AUTOMOC ON)
target_link_libraries(vl_frontend_shell_tests PRIVATE
  vl_frontend_shell vl_svg_subset Qt6::DBus Qt6::Test GTest::gtest)
# The engine loads its media modules from its own folder; the icon test
# reads the PNGs the build draws.
add_dependencies(vl_frontend_shell_tests vl_backend_ds vl_backend_qt vl_backend_wm9 vl_hook
  vl_frontend_icons)
get_property(vl_shell_icon_dir GLOBAL PROPERTY VL_ICON_DIR)
target_compile_definitions(vl_frontend_shell_tests PRIVATE
  VL_SHELL_DATA_DIR="${PROJECT_SOURCE_DIR}/frontend/shell/data"
  VL_SHELL_ICON_DIR="${vl_shell_icon_dir}"
  "VL_TEST_WEB_SITE_URL=\"${VL_WEB_SITE_URL}\"" "VL_TEST_DOWNLOAD_URL=\"${VL_DOWNLOAD_URL}\"")
# The main sets the null sound output, no update server and the offscreen
# platform as well, for runs outside CTest. (Each property can be given
# once here: a list value would not survive gtest_discover_tests.)
gtest_discover_tests(vl_frontend_shell_tests DISCOVERY_TIMEOUT 120
  PROPERTIES ENVIRONMENT "TMPDIR=${VL_TEST_TMP}"
  ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
  LABELS frontend)

# `cmake --install` of this tree into a scratch prefix, then the installed
# program on its own (needs the whole tree built, as `make test` does).
add_test(NAME frontend_shell_install_tree
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frontend_shell/install_tree_test.sh
          ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${VL_TEST_TMP}/install-tree)
set_tests_properties(frontend_shell_install_tree PROPERTIES LABELS frontend TIMEOUT 600)
