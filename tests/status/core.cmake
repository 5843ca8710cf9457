quadctl_add_gtest(quadctl_status_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/status_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_report_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measuring_report_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_name_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tps_mismatch_test.cpp
  LIBS quadctl_status
  LABELS status)
target_include_directories(quadctl_status_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
