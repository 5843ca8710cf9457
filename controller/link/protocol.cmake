# Message builders and reply reading.
add_library(quadctl_protocol STATIC protocol.cpp)
target_include_directories(quadctl_protocol PUBLIC ${PROJECT_SOURCE_DIR}/controller)
target_link_libraries(quadctl_protocol PUBLIC quadctl_config)
set_target_properties(quadctl_protocol PROPERTIES AUTOMOC OFF)
