# Several inputs in one call: {name} in -o, a failed input among others, the
# lines that keep outputs apart on stdout, the usage errors, and the progress
# line that only a terminal gets. Inputs: a.ts, b.ts and sub/a.ts (the demo
# recording), empty.ts; see batch_case.sh.

# batch_case(NAME EXIT ARGUMENT...) runs `teletext ARGUMENT...` in a folder of
# its own and checks it against tests/golden/batch/NAME.out, NAME.err and
# NAME.files.out and the exit code EXIT.
function(batch_case name exit_code)
    add_test(NAME tool/batch/${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/batch_case.sh
            batch/${name} ${exit_code} ${work_dir} ${golden_dir} ${actual_dir}
            -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:teletext> ${ARGN})
    set_tests_properties(tool/batch/${name} PROPERTIES
        LABELS tool_golden FIXTURES_REQUIRED tool_demo TIMEOUT 120)
endfunction()

# Each input's output, named by {name}; one input takes {name} too.
batch_case(subs-to-files 0 subs a.ts sub/../b.ts -o out/{name}.srt)
batch_case(subs-one-input-named 0 subs a.ts --format vtt -o out/{name}.vtt)
batch_case(subs-pages-and-names 0 subs a.ts b.ts --page 888 --page 101 -o out/{name}-{page}.srt)
batch_case(info-json-to-files 0 info a.ts b.ts --format json -o out/{name}.json)
batch_case(pages-to-files 0 pages a.ts b.ts -o out/{name}.txt)
batch_case(html-folders 0 html a.ts b.ts -o out/{name})
# Text on stdout, each input's under a line "==> INPUT <==".
batch_case(info-to-stdout 0 info a.ts b.ts)
batch_case(pages-to-stdout 0 pages a.ts b.ts -o -)
# A failed input: the others still run, each message names its input, the
# last names those that failed, and the exit code is the highest.
batch_case(info-missing-among 1 info a.ts missing.ts b.ts)
batch_case(subs-empty-among 1 subs empty.ts a.ts missing.ts -o out/{name}.srt)
batch_case(html-missing-among 1 html missing.ts b.ts -o out/{name})
batch_case(pages-missing-among-quiet 1 -q pages a.ts missing.ts)
# Bad usage for the whole line: nothing runs.
batch_case(usage-subs-to-stdout 2 subs a.ts b.ts)
batch_case(usage-subs-dash 2 subs a.ts b.ts -o -)
batch_case(usage-json-to-stdout 2 pages a.ts b.ts --format json)
batch_case(usage-one-file 2 subs a.ts b.ts -o out/all.srt)
batch_case(usage-one-folder 2 html a.ts b.ts -o out/pages)
batch_case(usage-same-name 2 info a.ts b.ts sub/a.ts -o out/{name}.txt)
batch_case(usage-html-without-output 2 html a.ts b.ts)
# Each input read with --follow lasts over a second, so that the progress
# line would be drawn at b.ts: stderr, a file here, gets none.
batch_case(progress-not-on-a-file 0 pages --follow --idle 1.1 a.ts b.ts)

if(NOT CMAKE_CROSSCOMPILING)
    # On a terminal (script's) it is drawn, and wiped; -q leaves it out.
    add_test(NAME tool/batch/progress-on-a-terminal
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/progress_case.sh ${work_dir}
            $<TARGET_FILE:teletext>)
    set_tests_properties(tool/batch/progress-on-a-terminal PROPERTIES
        LABELS tool_golden FIXTURES_REQUIRED tool_demo TIMEOUT 60 SKIP_RETURN_CODE 77)
    # Ctrl-C ends the run with the input it stopped; the rest are left unread.
    add_test(NAME tool/batch/stop-ends-the-run
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/stop_case.sh ${work_dir} $<TARGET_FILE:teletext>)
    set_tests_properties(tool/batch/stop-ends-the-run PROPERTIES
        LABELS tool_golden FIXTURES_REQUIRED tool_demo TIMEOUT 60)
endif()
