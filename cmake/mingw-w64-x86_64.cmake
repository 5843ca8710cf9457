# Cross build of the receive library for 64-bit Windows hosts with MinGW-w64, its tests run
# under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUADCTL_MINGW_TRIPLET x86_64-w64-mingw32)
set(QUADCTL_WINE_ARCH win64)

# Debian puts wine64 outside PATH unless the wine wrapper package is there too.
find_program(QUADCTL_WINE NAMES wine64 wine HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
