# Status reply decoder, report texts and the device-name lookup (plain C++, no Qt).
add_library(quadctl_status STATIC
  ${CMAKE_CURRENT_LIST_DIR}/presence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measuring_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_name.cpp
)
target_include_directories(quadctl_status PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_status PUBLIC quadctl_config)
