# Runs a validator (CMD, a ;-list) and fails on a non-zero status or on any warning it prints.
execute_process(COMMAND ${CMD} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMD}: status ${status}\n${out}\n${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "${CMD} warned:\n${err}")
endif()
