# Install layout (cmake --install, and the Debian package):
#   bin/quadctl, bin/quadctl-cli, bin/unitsim, bin/quadctl-desktop (starts quadctl in the
#   operator's own settings folder)
#   <libdir>/quadctl/libOvelric.so  found by quadctl and quadctl-cli through their RUNPATH
#   share/quadctl/Help/*.pdf, share/quadctl/Settings/VQ7316a.ini (example: a unit on 127.0.0.2)
#   share/applications/quadctl.desktop, share/icons/hicolor/scalable/apps/quadctl.svg
# Every rule is guarded, so a configuration without Qt or without the help documents installs
# what it has.
include(GNUInstallDirs)

set(QUADCTL_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quadctl)
set(QUADCTL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quadctl)
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)

# The programs load libOvelric.so by file name; the loader searches the caller's RUNPATH, so
# point it from bin/ at the private library folder (and keep $ORIGIN for a flat layout).
file(RELATIVE_PATH _bin_to_lib ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUADCTL_INSTALL_PRIVATE_LIBDIR})
file(RELATIVE_PATH QUADCTL_BIN_TO_SHARE ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QUADCTL_INSTALL_DATADIR})

foreach(program quadctl quadctl-cli)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_lib};$ORIGIN")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quadctl)
  endif()
endforeach()
if(TARGET unitsim)
  install(TARGETS unitsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quadctl)
endif()
if(TARGET Ovelric)
  install(TARGETS Ovelric LIBRARY DESTINATION ${QUADCTL_INSTALL_PRIVATE_LIBDIR}
          COMPONENT quadctl)
endif()

if(TARGET help_documents)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Help/ DESTINATION ${QUADCTL_INSTALL_DATADIR}/Help
          COMPONENT quadctl FILES_MATCHING PATTERN "*.pdf")
endif()
install(FILES ${_packaging}/Settings/VQ7316a.ini DESTINATION ${QUADCTL_INSTALL_DATADIR}/Settings
        COMPONENT quadctl)

if(TARGET quadctl)
  configure_file(${_packaging}/quadctl-desktop.in ${CMAKE_BINARY_DIR}/packaging/quadctl-desktop
                 @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/quadctl-desktop
          DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quadctl)
  install(FILES ${_packaging}/quadctl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT quadctl)
  install(FILES ${_packaging}/quadctl.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT quadctl)
endif()

unset(_packaging)
unset(_bin_to_lib)

# Tests of what this file and packaging/ provide: the generated settings files read back through
# the program's reader, and the installed tree working from an operator's folder.
if(QUADCTL_WITH_TESTS AND COMMAND quadctl_add_gtest AND TARGET quadctl_status)
  quadctl_add_gtest(packaging_tests
    SOURCES ${PROJECT_SOURCE_DIR}/packaging/tests/example_settings_test.cpp
    LIBS quadctl_config quadctl_status
    LABELS packaging)
  target_compile_definitions(packaging_tests PRIVATE
    QUADCTL_MAKE_SETTINGS="${PROJECT_SOURCE_DIR}/packaging/make-settings"
    QUADCTL_EXAMPLE_SETTINGS="${PROJECT_SOURCE_DIR}/packaging/Settings/VQ7316a.ini")
  set_target_properties(packaging_tests PROPERTIES AUTOMOC OFF)
  if(TARGET quadctl AND TARGET quadctl-cli AND TARGET unitsim AND TARGET Ovelric
     AND TARGET help_documents)
    set(_sanitized "")
    if(QUADCTL_SANITIZE OR QUADCTL_TSAN)
      set(_sanitized sanitized)
    endif()
    add_test(NAME installed_tree
             COMMAND ${PROJECT_SOURCE_DIR}/packaging/tests/installed_tree_test.sh
                     ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/packaging/make-settings ${_sanitized})
    set_tests_properties(installed_tree PROPERTIES LABELS "packaging;e2e" TIMEOUT 120)
    unset(_sanitized)
  endif()
endif()
