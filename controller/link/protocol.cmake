# Message builders and reply reading.
add_library(quadctl_protocol STATIC ${CMAKE_CURRENT_LIST_DIR}/protocol.cpp)
target_include_directories(quadctl_protocol PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(quadctl_protocol PUBLIC quadctl_config)
set_target_properties(quadctl_protocol PROPERTIES AUTOMOC OFF)
