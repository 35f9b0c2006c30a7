# The Debian package: the program, its desktop entry, icon and metadata, its manual page,
# copyright file and changelog, nothing else (the simulator, the gallery, tests and benchmarks
# have no install rules). `make package` builds it into build/; the dependencies come from
# the shared libraries the program links (dpkg-shlibdeps, Debian package dpkg-dev). The
# package passes lintian (tests/install/test-lintian.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corviluxtest)
set(CPACK_PACKAGE_VENDOR ${CORVILUX_ORGANIZATION})
set(CPACK_PACKAGE_CONTACT "${CORVILUX_ORGANIZATION} <corviluxtest@corviluxlib.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LED color tester for CorviluxLib")
# One line of the control file per line here, each shorter than 80 characters; an empty
# line becomes the paragraph mark " .".
set(CPACK_PACKAGE_DESCRIPTION [[
Tries colors on WS2812 LEDs driven by an Arduino that runs the CorviluxLib
LED firmware: the color chosen on a hue bar and square, a color wheel, in
HSV, RGB, hex or kelvin fields or from a palette of light sources is sent
at once over the USB serial port to the chosen LEDs.

Serial port access: the package lets the user at the machine open the USB
serial ports of Arduino and Genuino boards and of the CH340/CH341, FT232,
CP210x and PL2303 converters (a udev rule). Other ports, and sessions that
are not at the machine (ssh), need the group dialout
(sudo usermod -aG dialout $USER, then log out and in again).]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Folders as Debian wants them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# After installing, udev applies the package's rule to the boards already plugged in.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The packaged program is stripped. A stripped install (the package's, or
# `cmake --install --strip`) also drops the compilers' version notes, as Debian's own
# packages do.
set(CPACK_STRIP_FILES ON)
if(CMAKE_OBJCOPY AND CMAKE_EXECUTABLE_FORMAT STREQUAL ELF)
    set(drop_notes [[
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(
                COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment --remove-section=.note
                        "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/$<TARGET_FILE_NAME:CorviluxTest>"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()]])
    string(CONFIGURE "${drop_notes}" drop_notes @ONLY)
    install(CODE "${drop_notes}")
endif()
# Immediate binding: the program's relocations are read-only from the start (full RELRO).
if(CMAKE_SYSTEM_NAME STREQUAL Linux)
    target_link_options(CorviluxTest PRIVATE LINKER:-z,relro,-z,now)
endif()

# Packing builds only what the package holds (the program, which depends on the compressed
# manual page and changelog, see data/CMakeLists.txt), not every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
