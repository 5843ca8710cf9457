# The measuring window's widgets, headless.
quadctl_add_gtest(measuring_ui_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ui/widget_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/window_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/canvas_test.cpp
  LIBS quadctl_measuring_ui Qt6::Test
  LABELS measuring ui)
