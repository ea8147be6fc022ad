# CLI11, the header-only command-line parser of the tool and the bench
# programs, from the build machine's Debian package. The cross build must
# not see the build machine's other headers, so both builds find it through
# a folder of the build tree that holds a link to its headers alone.
find_path(CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
    NO_DEFAULT_PATH REQUIRED)
set(cli11_root ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${cli11_root})
file(CREATE_LINK ${CLI11_HEADERS}/CLI ${cli11_root}/CLI SYMBOLIC)
add_library(cli11 INTERFACE)
target_include_directories(cli11 SYSTEM INTERFACE ${cli11_root})
