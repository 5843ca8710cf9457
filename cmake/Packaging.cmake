# Debian package of everything Install.cmake lays out:  cpack -G DEB  (in the build folder).
# The package installs under /usr; its library dependencies are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME quadctl)
set(CPACK_PACKAGE_VENDOR "quadctl developers")
set(CPACK_PACKAGE_CONTACT "quadctl developers <quadctl@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Controller for a network unit with four DVB-T OFDM demodulators")
set(CPACK_PACKAGE_DESCRIPTION
    "quadctl identifies the unit, reads the lock, TPS, S/N and bit-error state of its four
demodulators, keeps ten channel configurations per demodulator and programs them, and shows one
demodulator closely in a measuring window. Also holds quadctl-cli, a text front end for scripts,
unitsim, a simulated unit on loopback, and libOvelric, the UDP receive library of the
constellation captures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help documents open in whatever the desktop associates with PDF; the interface font is
# Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation")

set(CPACK_GENERATOR DEB)
include(CPack)
