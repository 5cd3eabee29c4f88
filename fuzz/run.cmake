# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DPROGRAM=... -DWORK=... -DCORPUS=... -DDICT=... -DSECONDS=n -P run.cmake
# SECONDS 0 replays the seed corpus once; otherwise the target fuzzes for
# that long from the seeds with a fixed seed, new inputs and crashes
# written under WORK only.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
if(SECONDS EQUAL 0)
  file(GLOB seeds ${CORPUS}/*)
  if(NOT seeds)
    # Without inputs libFuzzer would fuzz without end.
    message(FATAL_ERROR "no seeds in ${CORPUS}")
  endif()
  set(args ${seeds})
else()
  set(args -seed=1 -max_total_time=${SECONDS} -dict=${DICT} -print_final_stats=1
           ${WORK}/corpus ${CORPUS})
endif()
execute_process(COMMAND ${PROGRAM} -timeout=20 -rss_limit_mb=4096 -artifact_prefix=${WORK}/artifacts/ ${args}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}); the input that failed is in ${WORK}/artifacts")
endif()
