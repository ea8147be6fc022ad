# Bad input (exit code 1) and bad usage (exit code 2): one message on stderr,
# nothing on stdout, no crash. The inputs are made by make_inputs.sh.
# tool_case(FOLDER NAME EXIT ARGUMENT...), see CMakeLists.txt.

# Files that are not recordings.
foreach(command info pages subs)
    tool_case(work bad-input/empty-${command} 1 ${command} empty.ts)
    tool_case(work bad-input/text-${command} 1 ${command} text.ts)
    tool_case(work bad-input/null-packets-${command} 1 ${command} null-packets.ts)
endforeach()
tool_case(work bad-input/empty-show 1 show empty.ts 100)
tool_case(fresh bad-input/missing-file 1 info missing.ts)
tool_case(fresh bad-input/folder 1 pages .)
tool_case(fresh bad-input/gen-into-missing-folder 1 gen -o missing/demo.ts)

# Truncated recordings: cut mid-packet the rest still plays; cut to a few
# packets no page is complete.
tool_case(work bad-input/cut-mid-packet-info 0 info cut-mid-packet.ts)
tool_case(work bad-input/cut-mid-packet-pages 0 pages cut-mid-packet.ts)
tool_case(work bad-input/cut-mid-packet-subs 0 subs cut-mid-packet.ts)
tool_case(work bad-input/cut-to-3-packets-info 0 info cut-to-3-packets.ts)
tool_case(work bad-input/cut-to-3-packets-pages 1 pages cut-to-3-packets.ts)
tool_case(work bad-input/cut-to-6-packets-pages 0 pages cut-to-6-packets.ts)
tool_case(work bad-input/cut-to-6-packets-show 0 show cut-to-6-packets.ts 100)
tool_case(work bad-input/cut-to-6-packets-subs 1 subs cut-to-6-packets.ts)

# Pages that never came.
tool_case(work bad-input/show-page-555 1 show demo.ts 555)
# A subpage that never came: the message lists those of its page that did.
tool_case(work bad-input/show-subpage-102.7 1 show demo.ts 102.7)
tool_case(work bad-input/show-subpage-100.3 1 show demo.ts 100.3)
tool_case(work bad-input/subs-page-555 1 subs demo.ts --page 555)
tool_case(work bad-input/pages-pid-without-teletext 1 pages demo.ts --pid 0x100)

# Bad usage.
tool_case(fresh usage/no-command 2)
tool_case(fresh usage/options-without-command 2 -q)
tool_case(fresh usage/unknown-command 2 play demo.ts)
tool_case(fresh usage/unknown-option 2 info demo.ts --loud)
tool_case(fresh usage/flag-with-value 2 show demo.ts 100 --plain=maybe)
tool_case(fresh usage/option-without-value 2 subs demo.ts --page)
tool_case(fresh usage/info-without-recording 2 info)
# show reads one input; info, pages, subs and html take several (batch_cases.cmake).
tool_case(fresh usage/show-two-recordings 2 show demo.ts 100 demo.ts)
tool_case(fresh usage/pages-without-recording 2 pages)
tool_case(fresh usage/show-without-page 2 show demo.ts)
tool_case(fresh usage/show-page-99 2 show demo.ts 99)
tool_case(fresh usage/show-page-text 2 show demo.ts abc)
tool_case(fresh usage/show-subpage-100 2 show demo.ts 100.100)
tool_case(fresh usage/show-option-16 2 show demo.ts 100 --option 16)
tool_case(fresh usage/subs-without-recording 2 subs)
tool_case(fresh usage/subs-page-900 2 subs demo.ts --page 900)
# Page numbers look hexadecimal already (1F0): 0x378 could be 888 or 378.
# Each command's page is checked: PAGE, --page and subs' --page PAGE|all.
tool_case(fresh usage/subs-page-hex 2 subs demo.ts --page 0x378)
tool_case(fresh usage/pages-page-hex 2 pages demo.ts --page 0x378)
tool_case(fresh usage/show-page-hex 2 show demo.ts 0x378)
tool_case(fresh usage/subs-pid-16 2 subs demo.ts --pid 16)
tool_case(fresh usage/subs-pid-text 2 subs demo.ts --pid twelve)
tool_case(fresh usage/subs-format-txt 2 subs demo.ts --format txt)
tool_case(fresh usage/subs-udp-port-99999 2 subs udp://239.1.1.1:99999)
# FFmpeg's query options that mean nothing here are refused by name.
tool_case(fresh usage/subs-udp-option-ttl 2 subs udp://127.0.0.1:5000?ttl=4)
tool_case(fresh usage/subs-max-duration-0 2 subs demo.ts --max-duration 0)
tool_case(fresh usage/subs-offset-text 2 subs demo.ts --offset abc)
# Without --follow a recording ends at its end: --idle would be ignored.
tool_case(fresh usage/subs-idle-without-follow 2 subs demo.ts --idle 1)
tool_case(fresh usage/version-with-argument 2 --version extra)
tool_case(fresh usage/gen-without-output 2 gen)
tool_case(fresh usage/gen-seconds-61 2 gen -o unused.ts --seconds 61)
# A single option given twice is an error, not "the last one wins".
tool_case(fresh usage/repeated-format 2 subs demo.ts --format srt --format vtt)
tool_case(fresh usage/repeated-output 2 gen -o a.ts -o b.ts)
tool_case(fresh usage/quiet-and-verbose 2 -q subs demo.ts -v)
tool_case(fresh usage/help-unknown-command 2 help play)

# Help is not bad usage: the usage on stdout, exit code 0.
tool_case(fresh help/teletext 0 --help)
tool_case(fresh help/teletext-h 0 -h)
tool_case(fresh help/help 0 help)
# help's own usage is the tool's, which lists it.
tool_case(fresh help/help-help-option 0 help --help)
tool_case(fresh help/version 0 --version)
foreach(command info pages show subs html gen)
    tool_case(fresh help/${command} 0 ${command} --help)
    tool_case(fresh help/help-${command} 0 help ${command})
endforeach()
tool_case(fresh help/subs-h-before-input 0 subs -h demo.ts)

# Endless input that is no transport stream: /dev/zero and a FIFO of noise
# are refused within the search limit. Natively only: Wine has neither.
if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME tool/bad-input/endless
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/endless_input_case.sh
            ${CMAKE_CURRENT_BINARY_DIR}/endless -- $<TARGET_FILE:teletext>)
    set_tests_properties(tool/bad-input/endless PROPERTIES TIMEOUT 300)
endif()
