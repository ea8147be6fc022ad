# The shared recordings in 192-byte (M2TS) and 204-byte packets give the
# same pages and subtitles as in 188-byte ones. ts_rewrap writes those forms
# into the work folder at test time; the samples are never copied.
set(rewrap_dir ${work_dir}/rewrapped)
file(MAKE_DIRECTORY ${rewrap_dir})
set(rewrap_samples
    cinegy-801-eng-glitch
    cinegy-801-eng
    cinegy-cut-rus888-fragment
    dvbt-cze-psi-only
    exo-fra888-x26
    se-ard-deu-dan
    synth-pluto-eng888-live
    synth-pluto-eng888-ptswrap
    tsduck012-arte-fra
    tsduck018-ita-psi-only
    tsduck044-one-pes
    tsduck108-rai-ita-4pid
    tsduck143-corrupt-swe-nld
    tsduck202-eng801-filler
    tv3-cat888-a-derived
    tv3-cat888-b-derived)

add_executable(ts_rewrap ts_rewrap.cpp)
target_include_directories(ts_rewrap PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(ts_rewrap PRIVATE project_warnings)
set(rewrap_paths)
foreach(sample IN LISTS rewrap_samples)
    list(APPEND rewrap_paths ${tool_samples_dir}/${sample}.ts)
endforeach()
add_test(NAME tool/rewrapped-inputs COMMAND ts_rewrap ${rewrap_paths}
    WORKING_DIRECTORY ${rewrap_dir})
set_tests_properties(tool/rewrapped-inputs PROPERTIES
    LABELS tool_golden FIXTURES_SETUP tool_rewrapped)

# rewrap_case(NAME FORM COMMAND ARGUMENT...): COMMAND on SAMPLE.FORM against
# COMMAND on the sample itself.
function(rewrap_case sample form command)
    add_test(NAME tool/rewrapped/${sample}.${form}/${command}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/same_output_case.sh
            ${rewrap_dir} ${tool_samples_dir}/${sample}.ts ${sample}.${form} ${command}
            -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:teletext> -- ${ARGN})
    set_tests_properties(tool/rewrapped/${sample}.${form}/${command} PROPERTIES
        LABELS tool_golden SKIP_RETURN_CODE 77 TIMEOUT 120 FIXTURES_REQUIRED tool_rewrapped)
endfunction()

foreach(sample IN LISTS rewrap_samples)
    rewrap_case(${sample} m2ts pages)
    rewrap_case(${sample} m2ts subs)
    rewrap_case(${sample} 204.ts pages)
endforeach()

# One flipped PID bit in the first packet makes a PID seen in that packet
# alone: the real one is still played, the PMT's in arte, the one with the
# most PES in cinegy, and -v says why.
foreach(flip cinegy-801-eng tsduck012-arte-fra)
    add_test(NAME tool/flip/${flip}-pages
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/golden_case.sh
            flip/${flip}-pages 0 ${tool_samples_dir} ${golden_dir} ${actual_dir}
            -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:teletext>
            pages -v ${rewrap_dir}/${flip}.flip.ts)
    set_tests_properties(tool/flip/${flip}-pages PROPERTIES
        LABELS tool_golden SKIP_RETURN_CODE 77 TIMEOUT 120 FIXTURES_REQUIRED tool_rewrapped)
endforeach()
