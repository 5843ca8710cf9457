# The measuring window's logic over the controller core, with fake timers, socket and views.
if(TARGET quadctl_measuring_control)
  quadctl_add_gtest(measuring_control_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/measuring_control_test.cpp
    LIBS quadctl_measuring_control
    LABELS link measuring)
endif()

# The measuring window against unitsim on loopback, real sockets, timers and receive library.
if(QUADCTL_WITH_QT AND TARGET quadctl_measuring_platform AND TARGET quadctl_link_qt AND TARGET unitsim)
  add_executable(measuring_e2e_test
    ${PROJECT_SOURCE_DIR}/tests/measuring/ui/widget_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measuring_e2e_test.cpp)
  target_link_libraries(measuring_e2e_test PRIVATE quadctl_measuring_platform quadctl_link_qt
                                                   unitsim_location Qt6::Test GTest::gtest)
  target_compile_definitions(measuring_e2e_test PRIVATE
    QUADCTL_OVELRIC_PATH="$<TARGET_FILE:Ovelric>")
  add_dependencies(measuring_e2e_test unitsim Ovelric)
  gtest_discover_tests(measuring_e2e_test DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "link;measuring;e2e" TIMEOUT 120
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUADCTL_LOOPBACK_ONLY=1;LC_ALL=C.UTF-8")
endif()
