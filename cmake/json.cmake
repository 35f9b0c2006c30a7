# nlohmann/json, header-only. Natively through its CMake package. When cross-compiling, the
# host's package cannot serve: Debian's names /usr/include as its include folder, which would
# put the host's C headers before the target's. There its headers alone are copied into the
# build tree and used from there.
if(NOT CMAKE_CROSSCOMPILING)
    find_package(nlohmann_json 3.10 REQUIRED)
    return()
endif()

find_path(CORVILUX_JSON_HOST_INCLUDE nlohmann/json.hpp
    PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT CORVILUX_JSON_HOST_INCLUDE)
    message(FATAL_ERROR "nlohmann/json.hpp not found on the host (Debian: nlohmann-json3-dev)")
endif()
set(json_include ${CMAKE_BINARY_DIR}/third-party/include)
file(COPY ${CORVILUX_JSON_HOST_INCLUDE}/nlohmann DESTINATION ${json_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${json_include})
