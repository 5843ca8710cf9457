# What the Windows cross build holds: the receive library and its tests, nothing else.
if(QUADCTL_WITH_TESTS)
  enable_testing()
  # GoogleTest from Debian's sources, built with the cross compiler and without our -Werror.
  get_directory_property(quadctl_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${quadctl_options}")
endif()

add_subdirectory(receive_library)
if(QUADCTL_WITH_TESTS)
  add_subdirectory(tests/receive_library)
endif()
