# Installs the build into a fresh prefix, moves the whole tree elsewhere, and runs the installed
# executable from an unrelated working directory: it must find its assets relative to itself.
# BUILD_DIR: the build to install; WORK: a scratch directory of this test's own; APP_ID; VERSION.
include(${CMAKE_CURRENT_LIST_DIR}/scene_checks.cmake)
set(CASE "installed")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/staged
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${err}")
endif()
file(RENAME ${WORK}/staged ${WORK}/moved)
set(P ${WORK}/moved)

foreach(f games/marrowquintel
          share/doc/marrowquintel/privacy.html
          share/doc/marrowquintel/changelog.Debian.gz
          share/marrowquintel/assets/levelData/levelData1.json
          share/marrowquintel/assets/bg.jpg
          share/applications/${APP_ID}.desktop
          share/metainfo/${APP_ID}.metainfo.xml
          share/man/man6/marrowquintel.6.gz
          share/doc/marrowquintel/copyright
          share/doc/marrowquintel/README.md)
  if(NOT EXISTS ${P}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
foreach(size 16 32 48 64 128 256)
  if(NOT EXISTS ${P}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    message(FATAL_ERROR "the install lacks the ${size} pixel icon")
  endif()
endforeach()

function(run_installed expect_status)
  execute_process(COMMAND ${P}/games/marrowquintel ${ARGN} WORKING_DIRECTORY ${WORK}/elsewhere
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expect_status)
    message(FATAL_ERROR "marrowquintel ${ARGN}: status ${status}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_installed(0 --version)
if(NOT out MATCHES "^marrowquintel ${VERSION} ")
  message(FATAL_ERROR "--version printed: ${out}")
endif()

run_installed(0 check-level ${P}/share/marrowquintel/assets/levelData/levelData2.json)
file(WRITE ${WORK}/check.json "${out}")
expect_json(${WORK}/check.json has "file~.*levelData2[.]json,levelType=2")

# The title after the loading screen, drawn from the installed art: a missing picture would be
# named in the log, and the scene must be the title with its play button.
run_installed(0 --screenshot ${WORK}/title.png --frames 200 --data-dir ${WORK}/data
              --dump-scene ${WORK}/title.json)
if(NOT EXISTS ${WORK}/title.png)
  message(FATAL_ERROR "no title screenshot was written:\n${err}")
endif()
# The screenshot is of the title screen.
expect_json(${WORK}/title.json has name=playBtn)
if(err MATCHES "\\[(warning|error)\\]")
  message(FATAL_ERROR "the installed game missed some of its assets:\n${err}")
endif()
