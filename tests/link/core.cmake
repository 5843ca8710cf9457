# Exchange cycles of the controller core, driven with a fake clock, socket and view.
quadctl_add_gtest(link_core_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/query_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/programming_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/general_controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capture_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cycle_outcome_test.cpp
  LIBS quadctl_link
  LABELS link)

if(QUADCTL_WITH_QT AND TARGET quadctl-cli)
  # quadctl-cli's command line and printing; the link's address rules.
  quadctl_add_gtest(link_cli_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_options_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_output_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/cli_mer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_monitor_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/cli_report_test.cpp
    LIBS quadctl_cli_core quadctl_link_qt
    LABELS link)
  target_compile_definitions(link_cli_test PRIVATE QT_NO_KEYWORDS
    CLI_HELP_GOLDEN="${CMAKE_CURRENT_LIST_DIR}/cli_help.txt")

  # quadctl-cli against unitsim on 127.0.0.2, real sockets and time.
  quadctl_add_gtest(link_e2e_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/e2e_support.cpp
      ${CMAKE_CURRENT_LIST_DIR}/e2e_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/monitor_e2e_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/mer_e2e_test.cpp
    LIBS quadctl_config
    LABELS "link;e2e")
  target_compile_definitions(link_e2e_test PRIVATE
    QUADCTL_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(link_e2e_test quadctl-cli unitsim Ovelric)
endif()
