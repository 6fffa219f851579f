# The Qt front end's foundations. Two suites:
# - vl_frontend_buffer_tests: the hand-over of preview pictures between
#   threads, with no Qt, so that `make tsan` runs it (the system's Qt is not
#   built for ThreadSanitizer);
# - vl_frontend_tests: the widgets, settings and prompters on Qt's offscreen
#   platform, one QApplication per process (qt_test_main.cpp).

# gtest_discover_tests splits a property's list value into separate
# arguments, so a second label or environment entry would be lost. These
# properties are set on the discovered tests instead, by a script CTest
# reads after the target's own list of tests.
function(vl_frontend_test_properties target labels environment)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${script}
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    LABELS [==[${labels}]==]\n"
    "    ENVIRONMENT [==[${environment}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

add_executable(vl_frontend_buffer_tests frontend/buffer/frame_triple_buffer_test.cpp)
target_link_libraries(vl_frontend_buffer_tests PRIVATE vl_frame_buffer GTest::gtest_main)
gtest_discover_tests(vl_frontend_buffer_tests DISCOVERY_TIMEOUT 120)
vl_frontend_test_properties(vl_frontend_buffer_tests "threaded;frontend" "TMPDIR=${VL_TEST_TMP}")

find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
file(GLOB vl_frontend_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/frontend/*_test.cpp)
add_executable(vl_frontend_tests ${vl_frontend_test_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/frontend/qt_test_main.cpp)
target_link_libraries(vl_frontend_tests PRIVATE
  vl_frontend_core vl_frontend_scripted_prompter Qt6::Test GTest::gtest GTest::gmock)
# One test starts the engine, which loads its media modules from its own
# folder.
add_dependencies(vl_frontend_tests vl_backend_ds vl_backend_qt vl_backend_wm9 vl_hook)
# Listing the tests at build time runs without this environment: the main
# then picks the offscreen platform itself.
gtest_discover_tests(vl_frontend_tests DISCOVERY_TIMEOUT 120)
vl_frontend_test_properties(vl_frontend_tests "frontend"
  "TMPDIR=${VL_TEST_TMP};QT_QPA_PLATFORM=offscreen;VL_UPDATE_SERVER=")
