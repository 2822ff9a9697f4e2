# Runs EXE with ARGS (a ;-list) and checks its exit status and, optionally, that stdout or stderr
# holds a given text (an empty one is no check) and that a file was written.
execute_process(COMMAND ${EXE} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL EXPECT_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT "${EXPECT_STDOUT}" STREQUAL "" AND NOT out MATCHES "${EXPECT_STDOUT}")
  message(FATAL_ERROR "stdout lacks '${EXPECT_STDOUT}':\n${out}")
endif()
if(NOT "${EXPECT_STDERR}" STREQUAL "" AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "stderr lacks '${EXPECT_STDERR}':\n${err}")
endif()
if(NOT "${EXPECT_NOT_STDERR}" STREQUAL "" AND err MATCHES "${EXPECT_NOT_STDERR}")
  message(FATAL_ERROR "stderr holds '${EXPECT_NOT_STDERR}':\n${err}")
endif()
if(DEFINED EXPECT_FILE AND NOT EXISTS "${EXPECT_FILE}")
  message(FATAL_ERROR "no file ${EXPECT_FILE} was written\nstderr:\n${err}")
endif()
