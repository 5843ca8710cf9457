# Exchange cycles of the controller core, driven with a fake clock, socket and view.
quadctl_add_gtest(link_core_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/query_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/programming_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/general_controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capture_test.cpp
  LIBS quadctl_link
  LABELS link)
