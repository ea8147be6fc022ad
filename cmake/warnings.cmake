# One interface target carries the warning set; TELETEXT_WERROR turns warnings
# into errors (on in CI).
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
if(TELETEXT_WERROR)
    target_compile_options(project_warnings INTERFACE -Werror)
endif()
# GCC 12 reports string concatenation at -O3 as an overlapping memcpy (GCC
# bug 105329), a false positive that -Werror would turn into a failed build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(project_warnings INTERFACE -Wno-restrict)
endif()
