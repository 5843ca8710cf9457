# Widget tests of the main window (offline, and end to end against unitsim on loopback) and the
# tool that writes its screenshots.
set(_ui ${CMAKE_CURRENT_LIST_DIR}/ui)
set(_env "QT_QPA_PLATFORM=offscreen;QUADCTL_LOOPBACK_ONLY=1;LC_ALL=C.UTF-8")

add_executable(link_ui_window_test
  ${PROJECT_SOURCE_DIR}/tests/config/ui/qt_test_main.cpp ${_ui}/main_window_test.cpp
  ${_ui}/regional_formats_test.cpp)
target_link_libraries(link_ui_window_test PRIVATE quadctl_program Qt6::Test GTest::gtest)
gtest_discover_tests(link_ui_window_test DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS "link;ui" TIMEOUT 120 ENVIRONMENT "${_env}")

add_executable(link_ui_end_to_end_test
  ${PROJECT_SOURCE_DIR}/tests/config/ui/qt_test_main.cpp ${_ui}/end_to_end_test.cpp)
target_link_libraries(link_ui_end_to_end_test PRIVATE quadctl_program unitsim_location Qt6::Test
                                                      GTest::gtest)
add_dependencies(link_ui_end_to_end_test unitsim Ovelric)
gtest_discover_tests(link_ui_end_to_end_test DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS "link;ui;e2e" TIMEOUT 120 ENVIRONMENT "${_env}")

add_executable(quadctl_screenshots ${_ui}/screenshots_main.cpp)
target_link_libraries(quadctl_screenshots PRIVATE quadctl_program)
set_target_properties(quadctl_screenshots PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin BUILD_RPATH "$ORIGIN")
unset(_ui)
unset(_env)
