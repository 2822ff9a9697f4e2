# Level selection, the level intro and the result, as a player meets them: replays from the title
# into fresh data directories, the store read back with the store command, the screens read from
# scene dumps. A level file of our own takes the place of level 1 in a copy of the asset tree
# (links to the built assets): a level won before its first shot (its moves fire as bonus
# bubbles), the same with fewer moves (a lower score), and one lost at its one shot.
include(${CMAKE_CURRENT_LIST_DIR}/scene_checks.cmake)
asset_tree_of_own_levels()

function(use_level file)
  configure_file(${FIXTURES}/levels/${file} ${WORK}/assets/levelData/levelData1.json COPYONLY)
endfunction()

# Runs the game headless with a replay; its scene is dumped to WORK/dump.json (expect_scene).
function(play data replay)
  run_replay(${data} ${replay} --assets ${WORK}/assets ${ARGN})
  set(log "${log}" PARENT_SCOPE)
endfunction()

function(store data)
  execute_process(COMMAND ${EXE} store ${ARGN} --data-dir ${WORK}/${data}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "store ${ARGN}: status ${status}\n${out}${err}")
  endif()
  string(STRIP "${out}" out)
  set(value "${out}" PARENT_SCOPE)
endfunction()


# The texts of the five page labels and the enabled state of the paging buttons, from a dump.
function(page_row out)
  set(row "")
  foreach(i 1 2 3 4 5)
    scene_values(texts name=${i}lable text)
    list(GET texts 0 text)
    list(APPEND row "${text}")
  endforeach()
  foreach(b prevLevelBtn nextLevelBtn)
    scene_values(states name=${b} enabled)
    list(GET states 0 state)
    list(APPEND row "${b}=${state}")
  endforeach()
  set(${out} "${row}" PARENT_SCOPE)
endfunction()

set(TO_SELECTION ${WORK}/to_selection.jsonl)
# Loading takes 2 s and a fade; the title's play button then fades to level selection.
set(TITLE_PLAY "{\"frame\": 170, \"tap\": \"playBtn\"}\n")
file(WRITE ${TO_SELECTION} ${TITLE_PLAY} "{\"frame\": 220, \"end\": true}\n")

# -- A first start ends on level selection at page 1: only level 1 open, no way back a page.
set(CASE "first start")
use_level(won_at_once.json)
play(first ${TO_SELECTION})
page_row(row)
if(NOT row STREQUAL ":;:;1;2;3;prevLevelBtn=false;nextLevelBtn=true")
  message(FATAL_ERROR "${CASE}: page row ${row}")
endif()
expect_scene(count frame=unlocked.png 1)
expect_scene(has frame=unlocked.png/name=movesLable,text=1)

# -- The page shown first holds the highest unlocked level.
foreach(entry "20|1|:;:;1;2;3;prevLevelBtn=false;nextLevelBtn=true"
              "21|2|:;1;2;3;4;prevLevelBtn=true;nextLevelBtn=true"
              "360|18|16;17;18;:;:;prevLevelBtn=true;nextLevelBtn=false")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 unlocked)
  list(SUBLIST parts 2 -1 expected)
  set(CASE "unlockedLevels ${unlocked}")
  store(unlocked${unlocked} set unlockedLevels ${unlocked} --int)
  play(unlocked${unlocked} ${TO_SELECTION})
  page_row(row)
  if(NOT row STREQUAL "${expected}")
    message(FATAL_ERROR "${CASE}: page row ${row}, expected ${expected}")
  endif()
endforeach()

# -- Stars from a stored table with an empty and a bad piece: 3, none, none, 2.
set(CASE "StarValues 3,,x,2")
store(stars set unlockedLevels 6 --int)
store(stars set StarValues "3,,x,2" --string)
play(stars ${TO_SELECTION})
scene_values(shown "frame~star[0-9].png|unlocked.png|locked.png" frame)
list(SUBLIST shown 0 7 shown)
if(NOT shown STREQUAL "unlocked.png;star3.png;unlocked.png;unlocked.png;unlocked.png;star2.png;unlocked.png")
  message(FATAL_ERROR "${CASE}: level buttons and stars ${shown}")
endif()

# -- Cross-promotion: a tile for each promoted game not installed (when the build has the games'
# store pages); none, no panel.
set(first com.kestrawyn.glimmerwick)
set(second com.kestrawyn.pellucidor.tandrel.free)
foreach(entry "|${first},${second}" "${first}|${second}" "${second}|${first}"
              "${first},${second}|")
  string(REGEX REPLACE "\\|.*" "" installed "${entry}")
  string(REGEX REPLACE ".*\\|" "" tiles "${entry}")
  if(NOT PROMOTED_PAGES)  # a build without their store pages promotes no game
    set(tiles "")
  endif()
  set(CASE "installed ${installed}")
  string(MAKE_C_IDENTIFIER "promo${installed}" data)
  if(installed)  # none: the host's default, no list at all
    store(${data} set installedApps "${installed}" --string)
  endif()
  play(${data} ${TO_SELECTION})
  scene_values(found "name~promo [a-z.]+" name)
  string(REPLACE "promo " "" found "${found}")
  string(REPLACE ";" "," found "${found}")
  if(NOT found STREQUAL tiles)
    message(FATAL_ERROR "${CASE}: tiles ${found}, expected ${tiles}")
  endif()
  if(tiles)
    expect_scene(has name=adPanel)
  else()
    expect_scene(lacks name=adPanel)
    expect_scene(has name=backHome)
  endif()
endforeach()

# -- A locked level's button opens nothing; the back key leaves for the title.
set(CASE "locked level")
file(WRITE ${WORK}/locked.jsonl ${TITLE_PLAY} "{\"frame\": 230, \"tap\": \"button 1\"}\n"
                                "{\"frame\": 250, \"end\": true}\n")
play(locked ${WORK}/locked.jsonl)
expect_scene(lacks name=basePanel)
expect_scene(has name=pageView)
set(CASE "back keys")
set(intro_back ${TITLE_PLAY} "{\"frame\": 230, \"tap\": \"button 0\"}\n"
               "{\"frame\": 240, \"key\": \"back\"}\n")
file(WRITE ${WORK}/back.jsonl ${intro_back} "{\"frame\": 250, \"end\": true}\n")
play(back ${WORK}/back.jsonl)
expect_scene(lacks name=basePanel)
expect_scene(has name=pageView)
file(WRITE ${WORK}/back.jsonl ${intro_back} "{\"frame\": 260, \"key\": \"back\"}\n"
                                            "{\"frame\": 340, \"end\": true}\n")
play(back ${WORK}/back.jsonl)
expect_scene(lacks name=pageView)

# -- Title -> selection -> level 1 intro -> play -> win -> result -> selection, from nothing.
set(CASE "first win")
play(progress ${FIXTURES}/replays/title_to_result.jsonl)
expect(log "level 1 won: score 1000, 1 stars")
expect_scene(has name=pageView)
store(progress get unlockedLevels)
expect(value "^2$")
set(numbers "[0-9]+")
foreach(i RANGE 1 359)
  string(APPEND numbers ",[0-9]+")
endforeach()
store(progress get StarValues)
expect(value "^1,0,0,")
expect(value "^${numbers}$")
store(progress get BestScores)
expect(value "^1000,0,0,")
expect(value "^${numbers}$")
# The level page built after the result shows level 2 open and level 1 with its star.
expect_scene(count frame=unlocked.png 2)
expect_scene(has frame=star1.png)

# -- The same level won again with a lower score keeps the best score and stars.
set(CASE "lower win")
use_level(won_at_once_fewer_moves.json)
play(progress ${FIXTURES}/replays/title_to_result.jsonl)
expect(log "level 1 won: score [0-9]+, 0 stars")
store(progress get BestScores)
expect(value "^1000,0,0,")
store(progress get StarValues)
expect(value "^1,0,0,")
store(progress get unlockedLevels)
expect(value "^2$")

# -- A win in a level started straight from the command line goes over the saved progress: the
#    other levels keep their stars and scores, and level 4 stays open.
set(CASE "win through --level")
use_level(won_at_once.json)
store(straight set unlockedLevels 4 --int)
store(straight set StarValues 1,3,2 --string)
store(straight set BestScores 500,900,700 --string)
file(WRITE ${WORK}/straight.jsonl "{\"frame\": 700, \"end\": true}\n")
play(straight ${WORK}/straight.jsonl --level 1)
expect(log "level 1 won: score 1000, 1 stars")
store(straight get unlockedLevels)
expect(value "^4$")
store(straight get StarValues)
expect(value "^1,3,2,0,")
store(straight get BestScores)
expect(value "^1000,900,700,0,")

# -- The fifth level start brings the rate prompt on the next arrival at level selection.
set(CASE "rate prompt")
store(progress get rateUs)
expect(value "^2$")
store(progress set rateUs 4)
play(progress ${FIXTURES}/replays/title_to_result.jsonl)
store(progress get rateUs)
expect(value "^5$")
if(STORE_PAGE)
  expect_scene(has name=rateBg)
else()  # nowhere to rate the game: no prompt
  expect_scene(lacks name=rateBg)
endif()

# -- A loss saves nothing; its reload button, pressed twice, leads to level selection.
set(CASE "loss")
use_level(lost_in_one.json)
play(lost ${FIXTURES}/replays/title_to_loss.jsonl)
expect(log "level 1 lost")
expect_scene(has name=pageView)
store(lost list)
expect_not(value "StarValues|BestScores|unlockedLevels")
