# The Debian package: the program, its desktop entry, icon and metadata, nothing else (the
# simulator, the gallery, tests and benchmarks have no install rules). `make package` builds
# it into build/; the dependencies come from the shared libraries the program links
# (dpkg-shlibdeps, Debian package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corviluxtest)
set(CPACK_PACKAGE_VENDOR ${CORVILUX_ORGANIZATION})
set(CPACK_PACKAGE_CONTACT "${CORVILUX_ORGANIZATION} <corviluxtest@corviluxlib.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LED color tester for CorviluxLib")
set(CPACK_PACKAGE_DESCRIPTION
    "Tries colors on WS2812 LEDs driven by an Arduino that runs the CorviluxLib LED firmware: \
the chosen color is sent at once over the USB serial port to the chosen LEDs.\n\
Serial port access: add yourself to the group dialout \
(sudo usermod -aG dialout $USER), then log out and in again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
