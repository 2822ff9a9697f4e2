# mq_cli_test(NAME name [ARGS arg...] [STATUS n] [STDOUT regex] [STDERR regex]
#             [NOT_STDERR regex] [FILE path] [JSON check...]
#             [ENV VAR=value...] [REPLAY [LINES n]])
#
# One test of the command line: runs marrowquintel with ARGS and checks its exit status, that
# stdout and stderr match the regular expressions (stderr does not match NOT_STDERR) and that
# FILE was written (cli/expect.cmake). Each JSON check reads stdout as JSON (support/json_check.py):
# "has|SELECTOR", "lacks|SELECTOR", "count|SELECTOR|N" or "line|N|SELECTOR", the fields split by
# "|", for instance "line|-1|outcome=won,stars=3".
# REPLAY instead runs it twice and checks the two runs print the same bytes, end with an outcome
# line and print LINES lines (cli/replay.cmake). ENV sets variables for the run.
function(mq_cli_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "REPLAY" "NAME;STATUS;STDOUT;STDERR;NOT_STDERR;FILE;LINES"
                        "ARGS;ENV;JSON")
  if(T_UNPARSED_ARGUMENTS OR NOT T_NAME)
    message(FATAL_ERROR "mq_cli_test(${T_NAME}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  set(cmd ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:marrowquintel>)
  if(DEFINED T_ARGS)
    list(JOIN T_ARGS "$<SEMICOLON>" args)
    list(APPEND cmd "-DARGS=${args}")
  endif()
  foreach(check STATUS FILE LINES)
    if(DEFINED T_${check})
      list(APPEND cmd "-DEXPECT_${check}=${T_${check}}")
    endif()
  endforeach()
  if(DEFINED T_JSON)
    list(JOIN T_JSON "@@" checks)
    list(APPEND cmd "-DEXPECT_JSON=${checks}" -DPYTHON=${Python3_EXECUTABLE}
         -DJSON_CHECK=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../support/json_check.py
         -DJSON_OUT=${CMAKE_CURRENT_BINARY_DIR}/cli_json/${T_NAME}.out)
  endif()
  if(T_REPLAY)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/replay.cmake)
  else()
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/expect.cmake)
  endif()
  # The player's own store and cache under $HOME are never read or made: each test has its own.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/cli_home/${T_NAME})
  set(cmd ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${home}/data XDG_CACHE_HOME=${home}/cache ${T_ENV}
          ${cmd})
  # The two regular expressions are passed as arguments of their own, never through a list: a
  # bracket in one would keep CMake from splitting the list after it. Empty means no check.
  add_test(NAME ${T_NAME} COMMAND ${cmd} "-DEXPECT_STDOUT=${T_STDOUT}"
                                  "-DEXPECT_STDERR=${T_STDERR}"
                                  "-DEXPECT_NOT_STDERR=${T_NOT_STDERR}" -P ${script})
endfunction()
