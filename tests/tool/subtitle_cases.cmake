# Subtitles on the recordings that subtitle_fixtures makes (see there).
# tool_case(FOLDER NAME EXIT ARGUMENT...), see CMakeLists.txt.
function(subtitle_case name exit_code)
    tool_case(work subtitles/${name} ${exit_code} ${ARGN})
    set_tests_properties(tool/subtitles/${name} PROPERTIES FIXTURES_REQUIRED tool_subtitle_inputs)
endfunction()

# No PSI: page 150 from its subtitle flag, German from the option bits;
# control codes show as spaces; the last page completes at the end.
subtitle_case(flagged.srt 0 subs flagged.ts -v)
subtitle_case(flagged-completion.json 0 subs flagged.ts --timing completion --format json)
subtitle_case(flagged-absolute-offset.vtt 0 subs flagged.ts --absolute --offset -0.5 --format vtt)
subtitle_case(flagged-pages 0 pages flagged.ts -v)
subtitle_case(flagged-language-override.srt 0 subs flagged.ts --language fra)
subtitle_case(flagged-option 2 subs flagged.ts --option 5)
# Two PIDs: the lowest page of the first PID, the others named; a page named
# on another PID than its own; every page at once.
subtitle_case(two-pids.srt 0 subs two-pids.ts)
subtitle_case(two-pids-page-777.srt 0 subs two-pids.ts --page 777)
subtitle_case(two-pids-777-on-0x201 1 subs two-pids.ts --page 777 --pid 0x201)
subtitle_case(two-pids-all.json 0 subs two-pids.ts --page all -o - --format json)
subtitle_case(two-pids-all-without-o 2 subs two-pids.ts --page all)
# The PTS steps back by 52 s and then jumps ahead by two hours.
subtitle_case(jumps.srt 0 subs jumps.ts)
# A flagged page whose rows 5 to 24 are missing or blank.
subtitle_case(blank-page 1 subs blank-page.ts)
# The page as the screen shows it: rows kept and erased, rows outside any
# reception left out, a failed parity as a space, the box alone, speakers in
# their colours, an erasing header ending the cue; each page its own subset.
subtitle_case(screen.srt 0 subs screen.ts --page 888)
subtitle_case(screen.json 0 subs screen.ts --page all -o - --format json -v)
subtitle_case(screen-message.srt 0 subs screen.ts --page 888 --text message)
subtitle_case(screen-page-language.srt 0 subs screen.ts --page 889:por)
