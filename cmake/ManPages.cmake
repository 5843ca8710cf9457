# Manual pages of the installed programs, gzipped as Debian wants them. Those with a --help are
# made at build time by help2man from it, so a page never drifts from its program; quadctl has
# no command line and its page (which also covers quadctl-desktop) is written by hand.
find_program(QUADCTL_HELP2MAN help2man)
find_program(QUADCTL_GZIP gzip)
set(QUADCTL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(QUADCTL_MAN_PAGES "")

if(QUADCTL_GZIP AND NOT CMAKE_CROSSCOMPILING)
  set(_quadctl_man_descriptions
      "quadctl-cli=text front end of quadctl for scripts"
      "unitsim=simulated four-demodulator unit on loopback UDP"
      "quadctl-exporter=Prometheus exporter of quad DVB-T demodulator units")
  foreach(entry IN LISTS _quadctl_man_descriptions)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 description)
    if(NOT TARGET ${program} OR NOT QUADCTL_HELP2MAN)
      continue()
    endif()
    set(page ${QUADCTL_MAN_DIR}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUADCTL_MAN_DIR}
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QUADCTL_LOOPBACK_ONLY=1
              ASAN_OPTIONS=detect_leaks=0
              ${QUADCTL_HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
              --name=${description} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${QUADCTL_GZIP} -9nf ${page}
      DEPENDS ${program}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND QUADCTL_MAN_PAGES ${page}.gz)
  endforeach()

  if(TARGET quadctl)
    set(page ${QUADCTL_MAN_DIR}/quadctl.1)
    add_custom_command(OUTPUT ${page}.gz ${QUADCTL_MAN_DIR}/quadctl-desktop.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUADCTL_MAN_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/man/quadctl.1 ${page}
      COMMAND ${QUADCTL_GZIP} -9nf ${page}
      COMMAND ${CMAKE_COMMAND} -E create_symlink quadctl.1.gz
              ${QUADCTL_MAN_DIR}/quadctl-desktop.1.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/quadctl.1
      COMMENT "Manual page of quadctl"
      VERBATIM)
    list(APPEND QUADCTL_MAN_PAGES ${page}.gz ${QUADCTL_MAN_DIR}/quadctl-desktop.1.gz)
  endif()

  if(QUADCTL_MAN_PAGES)
    add_custom_target(man_pages ALL DEPENDS ${QUADCTL_MAN_PAGES})
  endif()
  unset(_quadctl_man_descriptions)
endif()
