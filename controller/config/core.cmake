# Channel model, program-data encoder, address rules, INI file, settings model.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(quadctl_config STATIC
  ${_dir}/address.cpp
  ${_dir}/channel_model.cpp
  ${_dir}/ini_file.cpp
  ${_dir}/program_encoder.cpp
  ${_dir}/settings.cpp)
target_include_directories(quadctl_config PUBLIC ${_dir}/..)
target_link_libraries(quadctl_config PUBLIC quadctl_common)
set_target_properties(quadctl_config PROPERTIES AUTOMOC OFF)
unset(_dir)
