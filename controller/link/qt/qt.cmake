# The Qt side of the link: UdpLink, the timers, the receive-library binding, and quadctl-cli.
set(_link_qt ${CMAKE_CURRENT_LIST_DIR})

add_library(quadctl_link_qt STATIC
  ${_link_qt}/qt_timer_service.cpp
  ${_link_qt}/udp_link.cpp
  ${_link_qt}/loopback_guard.cpp
  ${_link_qt}/runtime_dir.cpp
  ${_link_qt}/ovelric_receiver.cpp
)
target_include_directories(quadctl_link_qt PUBLIC ${PROJECT_SOURCE_DIR}/controller
                                                  ${PROJECT_SOURCE_DIR}/receive_library)
target_link_libraries(quadctl_link_qt PUBLIC quadctl_link Qt6::Core Qt6::Network ${CMAKE_DL_LIBS})
# ConfigRecord has a member called "slots"; Qt's keyword macros would rewrite it.
target_compile_definitions(quadctl_link_qt PRIVATE QT_NO_KEYWORDS)

# Command-line parsing, printing and JSON of quadctl-cli (plain C++, tested without Qt).
add_library(quadctl_cli_core STATIC
  ${_link_qt}/cli_options.cpp
  ${_link_qt}/cli_view.cpp
  ${_link_qt}/cli_json.cpp
  ${_link_qt}/cli_text.cpp
)
target_include_directories(quadctl_cli_core PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_cli_core PUBLIC quadctl_link quadctl_measuring)

add_executable(quadctl-cli
  ${_link_qt}/cli_main.cpp
  ${_link_qt}/cli_runner.cpp
  ${_link_qt}/cli_signals.cpp
  ${_link_qt}/cli_canvas.cpp
)
target_link_libraries(quadctl-cli PRIVATE quadctl_cli_core quadctl_link_qt Qt6::Gui)
target_compile_definitions(quadctl-cli PRIVATE QT_NO_KEYWORDS)
# libOvelric.so is found next to the program.
set_target_properties(quadctl-cli PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  BUILD_RPATH "$ORIGIN"
  INSTALL_RPATH "$ORIGIN")
if(TARGET Ovelric)
  add_dependencies(quadctl-cli Ovelric)
endif()
