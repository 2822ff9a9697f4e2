# Runs the sound generator into a fresh folder and checks that every file it writes is byte for
# byte the one the build put into the asset tree.
#   cmake -DGEN=<mq_soundgen> -DOUT=<scratch dir> -DREF=<assets/GameSounds> -P deterministic.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${GEN} ${OUT} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mq_soundgen failed with ${status}")
endif()
file(GLOB written RELATIVE ${OUT} ${OUT}/*)
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "mq_soundgen wrote nothing into ${OUT}")
endif()
foreach(f ${written})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${f} ${REF}/${f}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${f} differs between two runs of the generator")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
message(STATUS "${count} files identical")
