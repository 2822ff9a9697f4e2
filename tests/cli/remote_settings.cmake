# A scripted run sees its fetch in the store: a headless run with --remote-settings (served over
# HTTP from WORK by serve_http.py, the cache in WORK) stores the served version code, a second run
# within the cache's lifetime keeps it although the file has changed, and an address that cannot
# be read, or a file:// one (only http and https are fetched), leaves the stored value and says so
# in the log.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/settings.json "{\"app_version\": 14, \"total_Levels\": 360}")
function(run_game url expect_err)
  execute_process(COMMAND ${PYTHON} ${SERVE} ${WORK}
                          ${CMAKE_COMMAND} -E env XDG_CACHE_HOME=${WORK}/cache
                          --unset=MARROWQUINTEL_REMOTE_SETTINGS
                          ${EXE} --headless --frames 2 --data-dir ${WORK}/data
                          --remote-settings ${url}
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT status EQUAL 0 OR NOT err MATCHES "${expect_err}")
    message(FATAL_ERROR "run with ${url}: status ${status}, stderr lacks '${expect_err}':\n${err}")
  endif()
endfunction()
function(expect_stored key value)
  execute_process(COMMAND ${EXE} store get ${key} --data-dir ${WORK}/data OUTPUT_VARIABLE out)
  if(NOT out STREQUAL "${value}\n")
    message(FATAL_ERROR "\"${key}\" holds '${out}', expected ${value}")
  endif()
endfunction()

run_game(@URL@/settings.json "remote settings: fetched http://127.0.0.1")
expect_stored(app_version 14)
expect_stored(total_Levels 360)
file(WRITE ${WORK}/settings.json "{\"app_version\": 15}")
run_game(@URL@/settings.json "cached answer is younger than 1800 s")
expect_stored(app_version 14)
run_game(@URL@/missing.json "failed: HTTP 404; the stored settings stand")
expect_stored(app_version 14)
run_game(file://${WORK}/settings.json "not an http:// or https:// address; only those are fetched")
expect_stored(app_version 14)
if(NOT EXISTS ${WORK}/cache/marrowquintel/remote_settings.json)
  message(FATAL_ERROR "no cache in \$XDG_CACHE_HOME/marrowquintel")
endif()
