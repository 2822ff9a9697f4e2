# A replay recorded and replayed: the script SCRIPT (against level 1) is played with --record;
# the recording, replayed with the same seed into a fresh data directory, draws the same picture
# and leaves the same scene graph, headless, in a window and in a window of another shape (in
# the frame it was recorded in); a script without a frame at another window size still finds
# its buttons. Bad scripts name their line and exit with 2; a tap on a node that is not
# there fails with 1.
include(${CMAKE_CURRENT_LIST_DIR}/scene_checks.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(game expect_status)
  execute_process(COMMAND ${EXE} --level 1 --seed 5 ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expect_status)
    message(FATAL_ERROR "marrowquintel ${ARGN}: status ${status}, expected ${expect_status}\n${out}${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

game(0 --data-dir ${WORK}/data1 --replay ${SCRIPT} --record ${WORK}/recorded.jsonl
     --screenshot ${WORK}/first.png --dump-scene ${WORK}/first.json)
file(READ ${WORK}/recorded.jsonl recorded)
# The game frame comes first, the tap became a touch at the button's centre; the run's length is
# the last line.
if(NOT recorded MATCHES "^{\"frame\": 0, \"gameFrame\": \"540x960\"}\n{\"frame\": 30, \"touch\": \"began\", \"x\": [0-9.]+, \"y\": [0-9.]+}\n{\"frame\": 30, \"touch\": \"ended\"")
  message(FATAL_ERROR "the tap was not recorded as a touch:\n${recorded}")
endif()
if(NOT recorded MATCHES "{\"frame\": 185, \"end\": true}\n$")
  message(FATAL_ERROR "no end line for 185 frames (64 + 1 + 120):\n${recorded}")
endif()

game(0 --data-dir ${WORK}/data2 --replay ${WORK}/recorded.jsonl --screenshot ${WORK}/second.png
     --dump-scene ${WORK}/second.json)
foreach(f png json)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.${f} ${WORK}/second.${f}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the replay of the recording differs from the run: first.${f}, second.${f}")
  endif()
endforeach()
set(CASE "replayed recording")
expect_json(${WORK}/second.json has name=movesLable)

game(0 --data-dir ${WORK}/data3 --replay ${SCRIPT} --window 1280x720 --headless)

# Asked for a window of another shape, the recording still plays in its own frame, the same.
game(0 --data-dir ${WORK}/data5 --replay ${WORK}/recorded.jsonl --window 600x800
     --screenshot ${WORK}/other.png --dump-scene ${WORK}/other.json)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.json ${WORK}/other.json
                RESULT_VARIABLE differ)
if(differ OR NOT err MATCHES "recorded in a 540x960 game frame.*the 600x800 frame asked for")
  message(FATAL_ERROR "a 600x800 window replays the 540x960 recording differently:\n${err}")
endif()

# In a window (SDL's offscreen driver: no display needed) the recording plays out the same: a
# frame is 1/60 s of game time however long it took. SDL's software renderer draws it: the
# OpenGL driver's own allocations, left at exit, fail the run under the leak checker.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        SDL_RENDER_DRIVER=software
                        ${EXE} --level 1 --seed 5 --data-dir ${WORK}/data4
                        --replay ${WORK}/recorded.jsonl --frames 185
                        --dump-scene ${WORK}/window.json
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.json ${WORK}/window.json
                RESULT_VARIABLE differ)
if(NOT status EQUAL 0 OR differ)
  message(FATAL_ERROR "the windowed replay (status ${status}) differs from the run:\n${err}")
endif()

file(WRITE ${WORK}/bad.jsonl "{\"frame\": 3, \"key\": \"back\"}\n{\"frame\": 4, \"touch\": \"began\", \"x\": 1}\n")
game(2 --headless --replay ${WORK}/bad.jsonl)
if(NOT err MATCHES "bad.jsonl: line 2: a touch needs numbers")
  message(FATAL_ERROR "the bad line is not named:\n${err}")
endif()
file(WRITE ${WORK}/missing.jsonl "{\"frame\": 3, \"tap\": \"noSuchButton\"}\n")
game(1 --headless --replay ${WORK}/missing.jsonl --dump-scene ${WORK}/missing.json)
if(NOT err MATCHES "line 1: at frame 3 no visible node is named \"noSuchButton\"" OR NOT EXISTS ${WORK}/missing.json)
  message(FATAL_ERROR "the missing node is not reported, or no scene dump was left:\n${err}")
endif()
