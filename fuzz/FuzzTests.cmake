# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# kt_add_fuzz_tests(DIR): for each target built in DIR, a test that replays
# its seed corpus and one that fuzzes it for a bounded time with a fixed
# seed. Whatever they write goes under DIR, never into the sources.
set(KT_FUZZ_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KT_FUZZ_SECONDS 30 CACHE STRING "Seconds that each fuzz test runs its target")

function(kt_add_fuzz_tests dir)
  set(environment
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${KT_FUZZ_SOURCE_DIR}/../tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  foreach(target textfile edits numbers)
    set(program ${dir}/fuzz_${target}${CMAKE_EXECUTABLE_SUFFIX})
    set(work ${dir}/fuzz-work/${target})
    set(common -DPROGRAM=${program} -DCORPUS=${KT_FUZZ_SOURCE_DIR}/corpus/${target}
               -DDICT=${KT_FUZZ_SOURCE_DIR}/${target}.dict)
    # Each test empties its own folder first: a shared one would be removed
    # under the other test when ctest runs them side by side.
    add_test(NAME fuzz_${target}_replay
             COMMAND ${CMAKE_COMMAND} ${common} -DWORK=${work}-replay -DSECONDS=0 -P ${KT_FUZZ_SOURCE_DIR}/run.cmake)
    add_test(NAME fuzz_${target}
             COMMAND ${CMAKE_COMMAND} ${common} -DWORK=${work} -DSECONDS=${KT_FUZZ_SECONDS} -P ${KT_FUZZ_SOURCE_DIR}/run.cmake)
    set_tests_properties(fuzz_${target}_replay fuzz_${target} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300
                         LABELS fuzz)
  endforeach()
endfunction()
