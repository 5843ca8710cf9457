quadctl_add_gtest(quadctl_measuring_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ber_statistics_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/constellation_capture_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/constellation_mask_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modulation_error_test.cpp
  LIBS quadctl_measuring
  LABELS measuring)
