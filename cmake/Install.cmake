# Install layout (cmake --install, and the Debian package):
#   bin/quadctl, bin/quadctl-cli, bin/unitsim, bin/quadctl-desktop (starts quadctl in the
#   operator's own settings folder)
#   <libdir>/quadctl/libOvelric.so  found by quadctl and quadctl-cli through their RUNPATH
#   share/quadctl/Help/*.pdf, share/quadctl/Settings/VQ7316a.ini (example: a unit on 127.0.0.2)
#   share/applications/quadctl.desktop, share/icons/hicolor/scalable/apps/quadctl.svg
#   bin/quadctl-exporter, lib/systemd/system/quadctl-exporter.service, the example units file
#   /etc/quadctl/units.yml (<prefix>/etc/quadctl under any prefix but /usr), and
#   share/quadctl/prometheus/ (the alert rules, an example prometheus.yml and alertmanager.yml),
#   share/quadctl/grafana/quadctl-fleet.json (the fleet dashboard)
#   share/man/man1/*.1.gz, share/doc/quadctl/copyright and changelog.gz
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

# The exporter needs no receive library and so no run path.
if(TARGET quadctl-exporter)
  install(TARGETS quadctl-exporter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quadctl)
  install(FILES ${_packaging}/exporter/quadctl-exporter.service
          DESTINATION lib/systemd/system COMPONENT quadctl)
  install(FILES ${_packaging}/prometheus/quadctl-rules.yml ${_packaging}/prometheus/prometheus.yml
                ${_packaging}/prometheus/alertmanager.yml
          DESTINATION ${QUADCTL_INSTALL_DATADIR}/prometheus COMPONENT quadctl)
  install(FILES ${_packaging}/grafana/quadctl-fleet.json
          DESTINATION ${QUADCTL_INSTALL_DATADIR}/grafana COMPONENT quadctl)
  # A system package keeps its configuration in /etc, not /usr/etc (as GNUInstallDirs decides
  # for a /usr prefix); the prefix is known only at install time, so decide there.
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(_quadctl_etc /etc)
    else()
      set(_quadctl_etc \"\${CMAKE_INSTALL_PREFIX}/etc\")
    endif()
    file(INSTALL DESTINATION \"\${_quadctl_etc}/quadctl\" TYPE FILE
         FILES \"${_packaging}/exporter/units.yml\")
    " COMPONENT quadctl)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
if(TARGET man_pages)
  install(FILES ${QUADCTL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT quadctl)
endif()

# Debian wants the copyright and a changelog (gzipped; the package is native) beside any
# package's documentation.
find_program(QUADCTL_GZIP gzip)
if(QUADCTL_GZIP AND NOT CMAKE_CROSSCOMPILING)
  set(_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_command(OUTPUT ${_changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${_packaging}/debian/changelog ${_changelog}
    COMMAND ${QUADCTL_GZIP} -9nf ${_changelog}
    DEPENDS ${_packaging}/debian/changelog
    VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS ${_changelog}.gz)
  install(FILES ${_changelog}.gz ${_packaging}/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT quadctl)
  unset(_changelog)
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
    # The Debian package itself, checked by lintian; sanitizer builds make no package to ship.
    if(NOT _sanitized AND TARGET quadctl-exporter AND TARGET man_pages)
      add_test(NAME deb_package COMMAND ${PROJECT_SOURCE_DIR}/packaging/tests/deb_package_test.sh
                                        ${CMAKE_BINARY_DIR})
      set_tests_properties(deb_package PROPERTIES LABELS packaging TIMEOUT 300
                           SKIP_RETURN_CODE 77)
    endif()
    unset(_sanitized)
  endif()
endif()
