# Pages as the screen last showed them, with the letters of each page's
# subset and its X/26 packets, on the recordings that screen_fixtures makes
# (see there) and on shared ones.
# tool_case(FOLDER NAME EXIT ARGUMENT...), see CMakeLists.txt.
function(screen_case name exit_code)
    tool_case(work screen/${name} ${exit_code} ${ARGN})
    set_tests_properties(tool/screen/${name} PROPERTIES FIXTURES_REQUIRED tool_screen_inputs)
endfunction()

# A header with the erase bit: the rows of the reception before it are gone
# from the screen, though the module's store keeps them; without it they
# stay under the new row.
screen_case(erased-show-100 0 show erased.ts 100 --plain)
screen_case(kept-show-101 0 show erased.ts 101 --plain)
# No language named: each page in the subset of its own header, said once
# per subset with -v; X/26 places an accented letter and a G2 character.
screen_case(swedish-show-100 0 show -v subsets.ts 100 --plain)
screen_case(german-show-101 0 show subsets.ts 101 --plain)
screen_case(x26-show-102 0 show subsets.ts 102 --plain)
# Every page of the recording drawn: each subset said once, not per page.
# Natively only: the Windows build names the folder it wrote with a
# backslash.
if(NOT CMAKE_CROSSCOMPILING)
    screen_case(subsets-html 0 html -v subsets.ts -o subsets-html)
    screen_case(erased-html 0 html -v erased.ts -o erased-html)
endif()
# An option or a language that selects a table: the module's table for every
# page, as before.
screen_case(option-show-100 0 show subsets.ts 100 --option 5 --plain)
screen_case(language-show-101 0 show subsets.ts 101 --language swe --plain)

# French subtitles with English headers whose accents come as X/26: only the
# last subtitle is on screen, with its accents.
tool_case(samples screen/exo-show-888 0 show exo-fra888-x26.ts 888 --plain)
# "cat" selects no table of the module's but the Portuguese/Spanish subset,
# which serves it: "ràpid", "Programació".
tool_case(samples screen/tv3-b-show-261 0 show -v tv3-cat888-b-derived.ts 261 --plain)
