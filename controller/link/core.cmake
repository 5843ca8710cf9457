# Controller state and the exchange cycles (plain C++, no Qt).
add_library(quadctl_link STATIC
  ${CMAKE_CURRENT_LIST_DIR}/outcome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reply_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/short_exchanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/general_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_cycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decoding_handover.cpp
)
target_include_directories(quadctl_link PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_link PUBLIC quadctl_protocol quadctl_config quadctl_status
                                          quadctl_measuring)

# The UDP link, Qt timers, the receive-library binding and quadctl-cli.
if(QUADCTL_WITH_QT AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/qt/qt.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/qt/qt.cmake)
endif()
