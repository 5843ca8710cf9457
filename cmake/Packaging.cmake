# Debian package of everything Install.cmake lays out:  cpack -G DEB  (in the build folder).
# The package installs under /usr; its library dependencies are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME quadctl)
set(CPACK_PACKAGE_VENDOR "quadctl developers")
# example.org is reserved for examples: a package for others to install names a real address.
set(QUADCTL_PACKAGE_MAINTAINER "quadctl developers <quadctl-devel@example.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${QUADCTL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Controller for a network unit with four DVB-T OFDM demodulators")
# Debian shows the description as written: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "quadctl identifies the unit, reads the lock, TPS, S/N and bit-error state of
its four demodulators, keeps ten channel configurations per demodulator and
programs them, and shows one demodulator closely in a measuring window.
Also holds quadctl-cli, a text front end for scripts; quadctl-exporter, which
polls many units and serves their state to Prometheus (with alert rules and a
systemd unit); unitsim, a simulated unit on loopback; and libOvelric, the UDP
receive library of the constellation captures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Installed with the prefix /usr under DESTDIR, so the units file lands in the package's /etc
# (see Install.cmake), not on this machine nor in /usr/etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help documents open in whatever the desktop associates with PDF; the interface font is
# Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")

# Our own maintainer scripts (the exporter's service; no ldconfig: libOvelric.so is private
# to the programs, which find it through their run path) and the units file as a conffile.
set(_debian ${PROJECT_SOURCE_DIR}/packaging/debian)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_debian}/postinst ${_debian}/prerm ${_debian}/postrm)
if(TARGET quadctl-exporter)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_debian}/conffiles)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
unset(_debian)

set(CPACK_GENERATOR DEB)
include(CPack)
