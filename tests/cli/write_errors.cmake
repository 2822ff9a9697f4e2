# A file that cannot be written (a full disk: /dev/full fails every write with ENOSPC) is exit
# status 1 and one error line naming it, never "wrote" and 0: the game's and the tools' pictures
# and the input recording.
set(level ${LEVELS}/levelData1.json)
set(cases
    "screenshot: cannot write '/dev/full'|--screenshot|/dev/full"
    "screenshot: cannot write '/dev/full'|check-level|${level}|--screenshot|/dev/full"
    "screenshot: cannot write '/dev/full'|simulate|${level}|--shots|90|--seed|1|--screenshot|/dev/full"
    "check-level: cannot write the contact sheet /dev/full|check-level|${level}|--sheet|/dev/full"
    "autoplay: cannot write the chart /dev/full|autoplay|${level}|--tries|1|--curve|--chart|/dev/full"
    "record: cannot write /dev/full|--record|/dev/full|--headless|--frames|2")
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(POP_FRONT parts message)
  execute_process(COMMAND ${EXE} ${parts} --data-dir ${WORK}/data RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE err)
  string(REGEX MATCHALL "\\[error\\][^\n]*" errors "${err}")
  list(LENGTH errors count)
  if(NOT status EQUAL 1 OR NOT count EQUAL 1 OR NOT err MATCHES "${message}: No space left"
     OR err MATCHES "wrote")
    message(FATAL_ERROR "${parts}: status ${status}, ${count} errors, expected 1 and one "
                        "'${message}':\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
