# One interface target carries the warning set; TELETEXT_WERROR turns warnings
# into errors (on in CI).
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
if(TELETEXT_WERROR)
    target_compile_options(project_warnings INTERFACE -Werror)
endif()
