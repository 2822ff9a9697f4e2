# The update prompt follows the fetched "app_version": a first launch fetches it (served over HTTP
# by serve_http.py, its own cache), the next launch's loading screen shows the prompt when it is
# newer than the installed version code VERSION_CODE, and not when it is equal or older. A version
# code beyond 32 bits still counts as newer.
math(EXPR newer "${VERSION_CODE} + 1")
math(EXPR older "${VERSION_CODE} - 1")
set(cases "newer|${newer}|1" "equal|${VERSION_CODE}|0" "older|${older}|0" "beyond32bits|4294967310|1")
file(REMOVE_RECURSE ${WORK})
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 version)
  list(GET parts 2 prompt)
  set(dir ${WORK}/${name})
  file(WRITE ${dir}/settings.json "{\"app_version\": ${version}}")
  foreach(launch first next)
    execute_process(COMMAND ${PYTHON} ${SERVE} ${dir}
                            ${CMAKE_COMMAND} -E env XDG_CACHE_HOME=${dir}/cache
                            --unset=MARROWQUINTEL_REMOTE_SETTINGS
                            ${EXE} --headless --frames 150 --data-dir ${dir}/data --seed 1
                            --remote-settings @URL@/settings.json
                            --dump-scene ${dir}/${launch}.json
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name}, ${launch} launch: status ${status}\n${err}")
    endif()
  endforeach()
  file(READ ${dir}/first.json first)
  file(READ ${dir}/next.json next)
  if(first MATCHES "\"name\": \"updatePrompt\"")
    message(FATAL_ERROR "${name}: the first launch shows the prompt before anything was fetched")
  endif()
  # The update button only where the build knows the store page; "later" always.
  set(offer "\"name\": \"updatePrompt\".*\"name\": \"laterBtn\"")
  if(STORE_PAGE)
    set(offer "\"name\": \"updatePrompt\".*\"name\": \"updateBtn\".*\"name\": \"laterBtn\"")
  elseif(next MATCHES "\"name\": \"updateBtn\"")
    message(FATAL_ERROR "${name}: an update button with no store page to open")
  endif()
  if(prompt AND NOT next MATCHES "${offer}")
    message(FATAL_ERROR "${name} (${version} against ${VERSION_CODE}): no update prompt\n${err}")
  endif()
  if(NOT prompt AND next MATCHES "\"name\": \"updatePrompt\"")
    message(FATAL_ERROR "${name} (${version} against ${VERSION_CODE}): an update prompt\n${err}")
  endif()
endforeach()
