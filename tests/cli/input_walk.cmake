# The game played from the keyboard alone and from a gamepad alone (replayed pad lines), from the
# title through level selection, a level, its result, level selection again and the next level;
# and the focus ring on every screen and popup, drawn into WORK/rings/*.png to be looked at. Level
# files of our own take the places of levels 1 and 2 (won before their first shot) in a copy of
# the asset tree, and of level 1 in a second copy (lost at its one shot).
include(${CMAKE_CURRENT_LIST_DIR}/scene_checks.cmake)
asset_tree_of_own_levels()
configure_file(${FIXTURES}/levels/won_at_once.json ${WORK}/assets/levelData/levelData1.json COPYONLY)
configure_file(${FIXTURES}/levels/won_at_once.json ${WORK}/assets/levelData/levelData2.json COPYONLY)
file(MAKE_DIRECTORY ${WORK}/lost_assets/levelData)
file(GLOB entries RELATIVE ${WORK}/assets ${WORK}/assets/*)
foreach(entry ${entries})
  if(NOT entry STREQUAL "levelData")
    file(CREATE_LINK ${ASSETS}/${entry} ${WORK}/lost_assets/${entry} SYMBOLIC)
  endif()
endforeach()
configure_file(${FIXTURES}/levels/lost_in_one.json ${WORK}/lost_assets/levelData/levelData1.json COPYONLY)

# Runs the game headless with the replay file `replay` into the data directory `data` (kept
# between runs of the same name only when KEEP is set); its scene is dumped to WORK/dump.json
# (for expect_scene) and `log` is left in the caller's scope. Further arguments go to the game.
function(play data replay)
  if(NOT KEEP)
    file(REMOVE_RECURSE ${WORK}/${data})
  endif()
  run_replay(${data} ${replay} ${ARGN})
  set(log "${log}" PARENT_SCOPE)
endfunction()

function(store_value data key)
  execute_process(COMMAND ${EXE} store get ${key} --data-dir ${WORK}/${data}
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  string(STRIP "${out}" out)
  set(value "${out}" PARENT_SCOPE)
endfunction()

# -- The two walks. On level selection after the first win, the focus goes to level 1 and opens
#    its intro (so it moved), the intro is closed, and level 2 is opened and won.
foreach(device keyboard gamepad)
  set(CASE "${device} walk")
  set(replay ${FIXTURES}/replays/${device}_walk.jsonl)
  play(${device} ${replay} --assets ${WORK}/assets --frames 990)
  expect_scene(has name=basePanel/name=levelLable,text=1)
  play(${device} ${replay} --assets ${WORK}/assets --frames 1030)
  expect_scene(has name=basePanel/name=levelLable,text=2)
  play(${device} ${replay} --assets ${WORK}/assets)
  expect(log "level 1 won")
  expect(log "level 2 won")
  expect_scene(has name=pageView)
  expect_scene(has name=focusRing)
  store_value(${device} unlockedLevels)
  expect(value "^3$")
  store_value(${device} StarValues)
  expect(value "^1,1,0,")
endforeach()

# -- The ring on every screen and popup, as the keys leave it (each picture is looked at when
#    the ring's look changes: visible, round the focused button, not cut off).
file(MAKE_DIRECTORY ${WORK}/rings)
function(ring name frames assets)
  set(CASE "ring on ${name}")
  list(JOIN ARGN "\n" text)
  file(WRITE ${WORK}/${name}.jsonl "${text}\n{\"frame\": ${frames}, \"end\": true}\n")
  play(${name} ${WORK}/${name}.jsonl --assets ${assets} --screenshot ${WORK}/rings/${name}.png
       ${RING_OPTIONS})
  expect_scene(has name=focusRing)
endfunction()
set(TITLE "{\"frame\": 170, \"key\": \"enter\"}")
set(MAP "{\"frame\": 230, \"key\": \"enter\"}")
set(INTRO "{\"frame\": 260, \"key\": \"enter\"}")
ring(title 180 ${WORK}/assets "{\"frame\": 170, \"key\": \"down\"}")
ring(exit 220 ${WORK}/assets "{\"frame\": 170, \"key\": \"back\"}" "{\"frame\": 200, \"key\": \"tab\"}")
ring(level_selection 240 ${WORK}/assets ${TITLE})
ring(intro 250 ${WORK}/assets ${TITLE} ${MAP})
ring(pause 340 ${WORK}/assets ${TITLE} ${MAP} ${INTRO} "{\"frame\": 300, \"key\": \"escape\"}")
ring(won 890 ${WORK}/assets ${TITLE} ${MAP} ${INTRO})
set(FIRE "{\"frame\": 440, \"key\": \"space\"}")
ring(lost 900 ${WORK}/lost_assets ${TITLE} ${MAP} ${INTRO} ${FIRE})
set(RING_OPTIONS --video)
ring(offer 720 ${WORK}/lost_assets ${TITLE} ${MAP} ${INTRO} ${FIRE})
set(RING_OPTIONS "")
# The rate prompt over level selection, due after five level starts (in a build that has a store
# page to rate the game on).
if(STORE_PAGE)
  set(KEEP ON)
  file(REMOVE_RECURSE ${WORK}/rate)
  execute_process(COMMAND ${EXE} store set rateUs 5 --int --data-dir ${WORK}/rate)
  ring(rate 340 ${WORK}/assets ${TITLE})
  set(CASE "rate prompt")
  expect_scene(has name=rateBg)
  set(KEEP OFF)
endif()
# The update prompt on the loading screen: a first launch fetches a newer "app_version" (served
# over HTTP by serve_http.py), the next one offers the update.
set(CASE "ring on update")
file(REMOVE_RECURSE ${WORK}/update)
file(WRITE ${WORK}/update/settings.json "{\"app_version\": 4294967310}")
file(WRITE ${WORK}/update.jsonl "{\"frame\": 150, \"key\": \"down\"}\n{\"frame\": 160, \"end\": true}\n")
foreach(launch first next)
  execute_process(COMMAND ${PYTHON} ${SERVE} ${WORK}/update
                          ${CMAKE_COMMAND} -E env XDG_CACHE_HOME=${WORK}/update/cache
                          --unset=MARROWQUINTEL_REMOTE_SETTINGS
                          ${EXE} --headless --seed 1 --data-dir ${WORK}/update/data
                          --remote-settings @URL@/settings.json
                          --replay ${WORK}/update.jsonl --screenshot ${WORK}/rings/update.png
                          --dump-scene ${WORK}/dump.json
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}, ${launch} launch: status ${status}\n${err}")
  endif()
endforeach()
expect_scene(has name=updatePrompt)
expect_scene(has name=focusRing)
