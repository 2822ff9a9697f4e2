# What the scene-driven command-line tests share: the copy of the asset tree they play in (at
# the end), and two checks: a text, by the name of the variable that holds it, matches (expect)
# or does not match (expect_not) a regular expression. CASE names the case in the failure.
function(expect what regex)
  if(NOT "${${what}}" MATCHES "${regex}")
    message(FATAL_ERROR "${CASE}: ${what} does not match ${regex}:\n${${what}}")
  endif()
endfunction()
function(expect_not what regex)
  if("${${what}}" MATCHES "${regex}")
    message(FATAL_ERROR "${CASE}: ${what} matches ${regex}")
  endif()
endfunction()

# Runs the game headless (seed 1) with the replay file `replay` and the data directory
# WORK/`data`; its scene is dumped to WORK/dump.json (for expect_scene) and its log is left in
# `log` in the caller's scope. Further arguments go to the game.
function(run_replay data replay)
  execute_process(COMMAND ${EXE} --seed 1 --headless --data-dir ${WORK}/${data} --replay ${replay}
                          --dump-scene ${WORK}/dump.json ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: replay ${replay}: status ${status}\n${out}${err}")
  endif()
  set(log "${err}" PARENT_SCOPE)
endfunction()

# The last scene dump (WORK/dump.json) read as JSON by tests/support/json_check.py: `check` is
# has, lacks or count (with the count after the selector); see that file for selectors such as
# name=pausePanel or frame=unlocked.png/name=movesLable,text=1.
function(expect_scene check selector)
  expect_json(${WORK}/dump.json ${check} ${selector} ${ARGN})
endfunction()
# The same check on any JSON file the game wrote.
function(expect_json file check selector)
  execute_process(COMMAND ${PYTHON} ${JSON_CHECK} ${file} ${check} ${selector} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: ${file}: ${check} ${selector} ${ARGN}:\n${out}${err}")
  endif()
endfunction()
# The values of `field` of the nodes of the last dump that match `selector`, in drawing order, as
# a list in `out` ("-" for a match without the field).
function(scene_values out selector field)
  execute_process(COMMAND ${PYTHON} ${JSON_CHECK} ${WORK}/dump.json values ${selector} ${field}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: scene values ${selector} ${field}: ${err}")
  endif()
  string(STRIP "${text}" text)
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A fresh copy of the built asset tree (ASSETS) in WORK/assets, as links to its entries, with an
# empty levelData for the test's own level files.
function(asset_tree_of_own_levels)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/assets/levelData)
  file(GLOB entries RELATIVE ${ASSETS} ${ASSETS}/*)
  foreach(entry ${entries})
    if(NOT entry STREQUAL "levelData")
      file(CREATE_LINK ${ASSETS}/${entry} ${WORK}/assets/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()
