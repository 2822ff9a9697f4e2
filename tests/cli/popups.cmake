# The title's exit popup, the pause popup and the out-of-bubbles offer as a player meets them:
# replays run headless into fresh data directories, the screens read from scene dumps, the store
# read back with the store command. The offer uses a level of our own in place of level 1 (one
# shot, lost at it), in a copy of the asset tree (links to the built assets).
include(${CMAKE_CURRENT_LIST_DIR}/scene_checks.cmake)
asset_tree_of_own_levels()
configure_file(${FIXTURES}/levels/lost_in_one.json ${WORK}/assets/levelData/levelData1.json COPYONLY)

# Runs the game headless with the replay `lines` (a list of JSON lines); its scene is dumped to
# WORK/dump.json (for expect_scene) and `log` is left in the caller's scope.
function(play data lines)
  list(JOIN lines "\n" text)
  file(WRITE ${WORK}/${data}.jsonl "${text}\n")
  run_replay(${data} ${WORK}/${data}.jsonl --assets ${WORK}/assets ${ARGN})
  set(log "${log}" PARENT_SCOPE)
endfunction()
macro(at frame what)
  list(APPEND lines "{\"frame\": ${frame}, ${what}}")
endmacro()

# -- The title's back key opens the exit popup, back again closes it; quitting ends the run at
#    once (a later tap on its close button never comes) with the music switch already saved.
set(CASE "exit popup")
set(lines "")
at(170 "\"tap\": \"musicBtn\"")
at(180 "\"key\": \"back\"")
at(200 "\"key\": \"back\"")
at(220 "\"key\": \"back\"")
at(260 "\"tap\": \"exitBtn\"")
at(300 "\"tap\": \"closeBtn\"")
at(400 "\"end\": true")
play(exit "${lines}")
expect(log "exit popup: quitting")
expect_scene(has name=exitPanel)
execute_process(COMMAND ${EXE} store get BgMusic --data-dir ${WORK}/exit OUTPUT_VARIABLE value)
expect(value "^false")

# -- In a level Escape opens the pause popup and the back key closes it again; home, pressed
#    twice, leads to level selection once. The back key with no popup open leaves the level.
set(CASE "pause")
set(lines "")
at(30 "\"key\": \"escape\"")
at(60 "\"end\": true")
play(pause "${lines}" --level 1)
expect_scene(has name=pausePanel)
set(lines "")
at(30 "\"key\": \"escape\"")
at(70 "\"key\": \"back\"")
at(90 "\"end\": true")
play(pause "${lines}" --level 1)
expect_scene(lacks name=pausePanel)
expect_scene(has name=scrollLayer)
set(lines "")
at(30 "\"key\": \"escape\"")
at(80 "\"tap\": \"homeBtn\"")
at(80 "\"tap\": \"homeBtn\"")
at(150 "\"end\": true")
play(pause "${lines}" --level 1)
expect_scene(has name=pageView)
expect_scene(lacks name=scrollLayer)

set(lines "")
at(30 "\"key\": \"back\"")
at(120 "\"end\": true")
play(pause "${lines}" --level 1)
expect_scene(has name=pageView)
expect_scene(lacks name=pausePanel)
expect_scene(lacks name=scrollLayer)

# -- Out of moves with a video ready: the offer. Taken, the video gives ten moves; declined,
#    the level is lost. Without a video the level is lost at once.
set(offer "")
list(APPEND offer "{\"frame\": 170, \"tap\": \"playBtn\"}" "{\"frame\": 230, \"tap\": \"button 0\"}"
     "{\"frame\": 260, \"tap\": \"playBtn\"}"
     "{\"frame\": 440, \"touch\": \"began\", \"x\": 288, \"y\": 800}"
     "{\"frame\": 441, \"touch\": \"ended\", \"x\": 288, \"y\": 800}")
set(CASE "offer taken")
set(lines ${offer})
at(700 "\"key\": \"back\"")
at(720 "\"tap\": \"playOnBtn\"")
at(800 "\"end\": true")
play(taken "${lines}" --video)
expect(log "extra bubbles offered")
expect(log "10 extra moves granted")
expect_not(log "level 1 lost")
expect_scene(lacks name=bonusPanel)
expect_scene(has name=movesLable,text=10)
set(CASE "offer declined")
set(lines ${offer})
at(720 "\"tap\": \"giveUpBtn\"")
at(900 "\"end\": true")
play(declined "${lines}" --video)
expect(log "level 1 lost")
expect_not(log "extra moves granted")
set(CASE "no video")
set(lines ${offer})
at(900 "\"end\": true")
play(novideo "${lines}")
expect(log "level 1 lost")
expect_not(log "extra bubbles offered")
