# The Windows bundle: the program with everything it imports that Windows does not have (the
# Qt libraries, the platform and style plugins, the MinGW runtime), as a folder in a zip and as
# an installer made with NSIS. `cpack` in the build folder makes both.

# Beside the program, where Qt looks for them first.
install(TARGETS CorviluxTest RUNTIME DESTINATION .)
foreach(qt_lib IN ITEMS Core Gui Widgets SerialPort)
    install(FILES $<TARGET_FILE:Qt6::${qt_lib}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The MinGW runtime the program and Qt link dynamically; the compiler knows where its own are.
if(MINGW)
    foreach(runtime IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${runtime_path}")
            find_file(runtime_path_${runtime} ${runtime}
                PATHS /usr/${MINGW_TRIPLET}/lib /usr/lib/gcc/${MINGW_TRIPLET}
                PATH_SUFFIXES 12-posix 12-win32 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
            set(runtime_path ${runtime_path_${runtime}})
        endif()
        if(NOT EXISTS "${runtime_path}")
            message(FATAL_ERROR "MinGW runtime ${runtime} not found")
        endif()
        install(FILES ${runtime_path} DESTINATION .)
    endforeach()
endif()

# Stripped, every program and library of the bundle: install(TARGETS) strips the program, but
# files installed as files keep what they came with, and the Qt libraries and the MinGW runtime
# carry their debug sections (libstdc++-6.dll is 23.7 MB with them, 2 MB without). CPack
# strips (CPACK_STRIP_FILES), as does `cmake --install --strip`; the Qt cache keeps its own
# files as they are. --strip-unneeded keeps what loading a DLL needs (its export and
# relocation tables are sections of their own and stay).
if(CMAKE_STRIP)
    set(strip_bundle [[
        if(CMAKE_INSTALL_DO_STRIP)
            file(GLOB_RECURSE binaries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll"
                                       "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.exe")
            foreach(binary IN LISTS binaries)
                execute_process(COMMAND "@CMAKE_STRIP@" --strip-unneeded "${binary}"
                                COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()]])
    string(CONFIGURE "${strip_bundle}" strip_bundle @ONLY)
    install(CODE "${strip_bundle}")
else()
    message(FATAL_ERROR "no strip for the Windows bundle (CMAKE_STRIP)")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows/THIRD-PARTY-NOTICES.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME CorviluxTest)
set(CPACK_PACKAGE_VENDOR "CorviluxTest contributors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LED color tester for CorviluxLib")
set(CPACK_PACKAGE_FILE_NAME CorviluxTest-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY CorviluxTest)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(icon ${PROJECT_SOURCE_DIR}/data/icons/${CORVILUX_APP_ID}.ico)
# NSIS wants backslashes in its paths.
file(TO_NATIVE_PATH ${icon} icon_nsis)
string(REPLACE "/" "\\\\" icon_nsis "${icon_nsis}")
set(CPACK_NSIS_MUI_ICON ${icon_nsis})
set(CPACK_NSIS_MUI_UNIICON ${icon_nsis})
set(CPACK_NSIS_INSTALLED_ICON_NAME CorviluxTest.exe)
set(CPACK_NSIS_DISPLAY_NAME CorviluxTest)
set(CPACK_NSIS_PACKAGE_NAME "CorviluxTest ${PROJECT_VERSION}")
# Installed for the user who runs the installer, without administrator rights, by an installer
# script of the project's own (cmake/windows/NSIS.template.in): the program in the user's
# programs folder, where the configuration program may write beside it; the uninstall entry
# under HKEY_CURRENT_USER, the shortcut in the user's Start menu.
list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/windows)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY CorviluxTest)
# A 64-bit installer for a 64-bit program: it runs where the program runs (NSIS makes a 32-bit
# one unless told), and it sees the 64-bit registry without redirection.
# Then the installer's own file properties: product name and version.
set(CPACK_NSIS_DEFINES "
Target amd64-unicode
VIProductVersion \\\"${PROJECT_VERSION}.0.0\\\"
VIAddVersionKey ProductName \\\"CorviluxTest\\\"
VIAddVersionKey ProductVersion \\\"${PROJECT_VERSION}\\\"
VIAddVersionKey FileVersion \\\"${PROJECT_VERSION}\\\"
VIAddVersionKey FileDescription \\\"CorviluxTest ${PROJECT_VERSION} setup\\\"
VIAddVersionKey CompanyName \\\"CorviluxTest contributors\\\"
VIAddVersionKey LegalCopyright \\\"MIT licence, CorviluxTest contributors\\\"")
# The installer is named apart from the zip.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/windows/cpack-options.cmake)
include(CPack)
