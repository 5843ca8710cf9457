# The measuring window's widgets and its binding to the controller core, headless.
if(TARGET quadctl_measuring_platform)
  quadctl_add_gtest(measuring_ui_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/ui/widget_test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ui/window_layout_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ui/canvas_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ui/platform_test.cpp
    LIBS quadctl_measuring_platform Qt6::Test
    LABELS measuring ui)
  target_include_directories(measuring_ui_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
endif()

# Writes PNGs of the measuring window against a running unitsim (scripts/screenshots-measuring).
if(TARGET quadctl_program)
  add_executable(quadctl_measuring_screenshots ${CMAKE_CURRENT_LIST_DIR}/ui/screenshots_main.cpp)
  target_link_libraries(quadctl_measuring_screenshots PRIVATE quadctl_program)
  set_target_properties(quadctl_measuring_screenshots PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin BUILD_RPATH "$ORIGIN")
endif()
