# The main window, its view of the controller core, and the program entry quadctl.
set(_ui ${CMAKE_CURRENT_LIST_DIR}/ui)
add_library(quadctl_link_ui STATIC
  ${_ui}/general_controls_group.cpp
  ${_ui}/main_window.cpp
  ${_ui}/monitoring_group.cpp
  ${_ui}/qt_regional_formats.cpp
  ${_ui}/shell_services.cpp
  ${_ui}/window_view.cpp)
target_include_directories(quadctl_link_ui PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_link_ui PUBLIC quadctl_link quadctl_config_ui Qt6::Widgets)

add_library(quadctl_program STATIC ${_ui}/program.cpp)
target_link_libraries(quadctl_program PUBLIC quadctl_link_ui quadctl_link_qt quadctl_measuring_ui)

add_executable(quadctl ${_ui}/main.cpp)
target_link_libraries(quadctl PRIVATE quadctl_program)
set_target_properties(quadctl PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  BUILD_RPATH "$ORIGIN"
  INSTALL_RPATH "$ORIGIN")
if(TARGET Ovelric)
  add_dependencies(quadctl Ovelric)
endif()
unset(_ui)
