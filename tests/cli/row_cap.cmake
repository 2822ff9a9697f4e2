# A board at the row cap (1000 rows: 999 of bubbles and an empty one) is accepted by check-level
# and plays in simulate: its opening scroll (a tenth of a second a row) ends before the wait
# for the first shot does, and the shot lands.
set(file ${WORK}.json)
set(row "1,2,3,4,1,2,3,4,1,2,3")
set(cells "")
foreach(i RANGE 1 999)
  string(APPEND cells "${row},")
endforeach()
file(WRITE ${file} "{\"leveltype\": 1, \"move\": 30, \"a\": [${cells}0,0,0,0,0,0,0,0,0,0,0]}")
execute_process(COMMAND ${EXE} check-level ${file} RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "\"rows\":1000,")
  message(FATAL_ERROR "check-level: status ${status}\n${out}")
endif()
execute_process(COMMAND ${EXE} simulate ${file} --shots 90 --seed 1 RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^{\"shot\":1,\"angle\":90,\"landed\":\\[5,999\\],")
  message(FATAL_ERROR "simulate: status ${status}\n${out}${err}")
endif()
file(REMOVE ${file})
