# Channel model, program-data encoder, address rules, INI file and settings.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
quadctl_add_gtest(config_core_tests
  SOURCES
    ${_dir}/channel_model_test.cpp
    ${_dir}/program_encoder_test.cpp
    ${_dir}/address_test.cpp
    ${_dir}/ini_file_test.cpp
    ${_dir}/settings_test.cpp
    ${_dir}/panel_model_test.cpp
    ${_dir}/panel_rules_test.cpp
  LIBS quadctl_config
  LABELS config)
target_include_directories(config_core_tests PRIVATE ${_dir}/..)
set_target_properties(config_core_tests PROPERTIES AUTOMOC OFF)
unset(_dir)
