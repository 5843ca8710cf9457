# The measuring window's logic over the controller core, with fake timers, socket and views.
if(TARGET quadctl_measuring_control)
  quadctl_add_gtest(measuring_control_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/measuring_control_test.cpp
    LIBS quadctl_measuring_control
    LABELS link measuring)
endif()
