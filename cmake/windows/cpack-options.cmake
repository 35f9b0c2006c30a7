# Read by CPack for each generator: the installer carries "-setup" in its name, the zip
# unpacks into one folder of its own name.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
else()
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
