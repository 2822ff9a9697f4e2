# The tools on a copy of the game's assets (ASSETS) with one file damaged at a time: an asset the
# game's play depends on (a picture bomb, BOMB, among the damages) makes simulate, autoplay and
# a drawing check-level stop with status 3 and name it; a missing sound changes nothing they
# report. Also an asset folder with no assets at all, which every command refuses at start with
# status 1.
set(LEVEL ${LEVELS}/levelData1.json)
function(damaged file how status stderr)
  set(copy ${WORK}/assets)
  file(REMOVE_RECURSE ${WORK})
  file(COPY ${ASSETS}/ DESTINATION ${copy})
  if(how STREQUAL "remove")
    file(REMOVE ${copy}/${file})
  elseif(how STREQUAL "garbage")
    file(WRITE ${copy}/${file} "not what it should be")
  elseif(how STREQUAL "bomb")
    file(COPY_FILE ${BOMB} ${copy}/${file})
  elseif(how STREQUAL "truncate")
    file(READ ${copy}/${file} text LIMIT 2000)
    file(WRITE ${copy}/${file} "${text}")
  endif()
  execute_process(COMMAND ${EXE} ${ARGN} --assets ${copy} RESULT_VARIABLE got OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT got EQUAL status)
    message(FATAL_ERROR "${file} (${how}), ${ARGN}: status ${got}, expected ${status}\n${out}${err}")
  endif()
  if(NOT err MATCHES "${stderr}")
    message(FATAL_ERROR "${file} (${how}), ${ARGN}: stderr lacks '${stderr}':\n${err}")
  endif()
endfunction()

set(untrusted "an asset the game's play depends on is missing or broken")
damaged(cannon-newtop.png garbage 3 "simulate: ${untrusted}.*cannon-newtop.png"
        simulate ${LEVEL} --shots 90,60 --seed 1)
damaged(animations/Bubbles.plist truncate 3 "simulate: ${untrusted}.*Bubbles.plist"
        simulate ${LEVEL} --shots 90 --seed 1)
damaged(portal.json remove 3 "autoplay: ${untrusted}.*portal.json" autoplay ${LEVEL})
damaged(Panel/newFont/coloredNum.fnt remove 3 "simulate: ${untrusted}.*coloredNum.fnt"
        simulate ${LEVEL} --shots 90 --seed 1)
damaged(bg.jpg garbage 3 "check-level: ${untrusted}.*bg.jpg"
        check-level ${LEVEL} --screenshot ${WORK}/board.png)
# A picture whose header declares 16000x16000 pixels (142 bytes) is refused before decoding.
damaged(cannon-newtop.png bomb 3 "simulate: ${untrusted}.*cannon-newtop.png"
        simulate ${LEVEL} --shots 90 --seed 1)
damaged(bg.jpg bomb 3 "check-level: ${untrusted}.*bg.jpg"
        check-level ${LEVEL} --screenshot ${WORK}/board.png)
damaged(GameSounds/bomb.ogg remove 0 "^$" simulate ${LEVEL} --shots 90,60 --seed 1)

foreach(command "simulate;${LEVEL};--shots;90" "check-level;${LEVEL}" "--level;1;--screenshot;${WORK}/x.png")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/empty)
  execute_process(COMMAND ${EXE} ${command} --assets ${WORK}/empty RESULT_VARIABLE got
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL 1 OR NOT err MATCHES "--assets .*empty holds no game assets")
    message(FATAL_ERROR "${command} with an empty --assets: status ${got}\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
