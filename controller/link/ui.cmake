# The main window, its view of the controller core, and the program entry quadctl.
quadctl_core_library(quadctl_link_ui DIR link/ui QT
  SOURCES general_controls_group.cpp main_window.cpp monitoring_feed.cpp monitoring_group.cpp
          qt_regional_formats.cpp shell_services.cpp window_view.cpp
  HEADERS_EXCLUDING "^(program|measuring_platform)\\.h$"
  DEPS quadctl_link quadctl_config_ui quadctl_monitoring_ui Qt6::Widgets)

# The measuring window bound to the controller core: TFormDp driven by MeasuringControl.
quadctl_core_library(quadctl_measuring_platform DIR link/ui QT
  SOURCES measuring_platform.cpp
  HEADERS_MATCHING "^measuring_platform\\.h$"
  DEPS quadctl_measuring_ui quadctl_measuring_control Qt6::Widgets)

quadctl_core_library(quadctl_program DIR link/ui QT
  SOURCES program.cpp
  HEADERS_MATCHING "^program\\.h$"
  DEPS quadctl_link_ui quadctl_link_qt quadctl_measuring_platform)

add_executable(quadctl ${CMAKE_CURRENT_LIST_DIR}/ui/main.cpp)
target_link_libraries(quadctl PRIVATE quadctl_program)
set_target_properties(quadctl PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  BUILD_RPATH "$ORIGIN"
  INSTALL_RPATH "$ORIGIN")
if(TARGET Ovelric)
  add_dependencies(quadctl Ovelric)
endif()
