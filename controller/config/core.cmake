# Channel model, program-data encoder, address rules, INI file, settings model, regional formats.
add_library(quadctl_config STATIC
  address.cpp
  channel_model.cpp
  date_time.cpp
  ini_file.cpp
  program_encoder.cpp
  regional_formats.cpp
  settings.cpp)
target_include_directories(quadctl_config PUBLIC ${PROJECT_SOURCE_DIR}/controller)
set_target_properties(quadctl_config PROPERTIES AUTOMOC OFF)
