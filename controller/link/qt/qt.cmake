# The Qt side of the link: UdpLink, the timers, the receive-library binding, and quadctl-cli.
quadctl_core_library(quadctl_link_qt DIR link/qt QT
  SOURCES
    qt_timer_service.cpp
    udp_link.cpp
    loopback_guard.cpp
    runtime_dir.cpp
    ovelric_receiver.cpp
  HEADERS_EXCLUDING "^cli_"
  DEPS quadctl_link Qt6::Core Qt6::Network ${CMAKE_DL_LIBS})
# The entry points' declarations of the receive library.
target_include_directories(quadctl_link_qt PUBLIC ${PROJECT_SOURCE_DIR}/receive_library)
# ConfigRecord has a member called "slots"; Qt's keyword macros would rewrite it.
target_compile_definitions(quadctl_link_qt PRIVATE QT_NO_KEYWORDS)

# Command-line parsing, printing and JSON of quadctl-cli (plain C++, tested without Qt).
quadctl_core_library(quadctl_cli_core DIR link/qt
  SOURCES
    cli_options.cpp
    cli_option_table.cpp
    cli_view.cpp
    cli_json.cpp
    cli_text.cpp
    cli_monitor.cpp
    cli_report.cpp
    cli_mer.cpp
  HEADERS_MATCHING "^cli_"
  DEPS quadctl_link quadctl_measuring quadctl_monitoring)

set(_link_qt ${CMAKE_CURRENT_LIST_DIR})
add_executable(quadctl-cli
  ${_link_qt}/cli_main.cpp
  ${_link_qt}/cli_runner.cpp
  ${_link_qt}/cli_signals.cpp
  ${_link_qt}/cli_canvas.cpp
)
unset(_link_qt)
target_link_libraries(quadctl-cli PRIVATE quadctl_cli_core quadctl_link_qt quadctl_monitoring_ui
                                          Qt6::Gui)
target_compile_definitions(quadctl-cli PRIVATE QT_NO_KEYWORDS)
# libOvelric.so is found next to the program.
set_target_properties(quadctl-cli PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  BUILD_RPATH "$ORIGIN"
  INSTALL_RPATH "$ORIGIN")
if(TARGET Ovelric)
  add_dependencies(quadctl-cli Ovelric)
endif()
