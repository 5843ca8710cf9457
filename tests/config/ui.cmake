# Tests of the panel and address widgets (offscreen Qt).
set(_ui ${CMAKE_CURRENT_LIST_DIR}/ui)

add_executable(config_ui_widgets_test
  ${_ui}/qt_test_main.cpp ${_ui}/demod_panel_test.cpp ${_ui}/address_group_test.cpp
  ${_ui}/text_codec_test.cpp)
target_link_libraries(config_ui_widgets_test PRIVATE quadctl_config_ui Qt6::Test GTest::gtest)
gtest_discover_tests(config_ui_widgets_test DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS "config;ui" TIMEOUT 120
             ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUADCTL_LOOPBACK_ONLY=1;LC_ALL=C.UTF-8")
unset(_ui)
