# Cross build of the receive library for 32-bit Windows hosts with MinGW-w64, its tests run
# under 32-bit Wine (Debian's wine32, from the i386 architecture).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUADCTL_MINGW_TRIPLET i686-w64-mingw32)
set(QUADCTL_WINE_ARCH win32)

# Debian puts the 32-bit loader in /usr/lib/wine unless the wine wrapper package is there too.
find_program(QUADCTL_WINE NAMES wine HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
