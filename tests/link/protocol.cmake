# Message builders and reply reading.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
quadctl_add_gtest(protocol_tests
  SOURCES
    ${_dir}/protocol_messages_test.cpp
    ${_dir}/protocol_replies_test.cpp
  LIBS quadctl_protocol
  LABELS link)
target_include_directories(protocol_tests PRIVATE ${_dir}/..)
set_target_properties(protocol_tests PROPERTIES AUTOMOC OFF)
unset(_dir)
