# What the two Windows cross builds share: the MinGW-w64 compilers (POSIX threads variant) for
# QUADCTL_MINGW_TRIPLET, and tests run under QUADCTL_WINE with a private prefix of
# QUADCTL_WINE_ARCH inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QUADCTL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUADCTL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUADCTL_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${QUADCTL_MINGW_TRIPLET}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${QUADCTL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(QUADCTL_WINE)
  # The Mono and Gecko add-ons are not needed by console programs; without this, creating the
  # prefix would ask to download them.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEARCH=${QUADCTL_WINE_ARCH} WINEDEBUG=-all
          "WINEDLLOVERRIDES=mscoree,mshtml=" ${QUADCTL_WINE})
endif()
