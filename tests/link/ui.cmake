# Widget tests of the main window and the tool that writes its screenshots.
set(_ui ${CMAKE_CURRENT_LIST_DIR}/ui)
add_executable(quadctl_screenshots ${_ui}/screenshots_main.cpp)
target_link_libraries(quadctl_screenshots PRIVATE quadctl_program)
set_target_properties(quadctl_screenshots PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin BUILD_RPATH "$ORIGIN")
unset(_ui)
