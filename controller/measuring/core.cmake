# BER statistics, constellation capture decoding and mask geometry (plain C++, no Qt).
add_library(quadctl_measuring STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ber_statistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constellation_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/constellation_mask.cpp
)
target_include_directories(quadctl_measuring PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_measuring PUBLIC quadctl_common)
