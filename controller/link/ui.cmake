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
