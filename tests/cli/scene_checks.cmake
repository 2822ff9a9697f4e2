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
