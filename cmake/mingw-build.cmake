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

# A 32-bit host process loads only a 32-bit DLL and a 64-bit one only a 64-bit DLL; the two builds
# install their Ovelric.dll side by side, under win32/ and win64/.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ovelric_windows_folder win32)
else()
  set(ovelric_windows_folder win64)
endif()
install(TARGETS Ovelric RUNTIME DESTINATION ${ovelric_windows_folder})
install(FILES receive_library/ovelric.h DESTINATION include)
