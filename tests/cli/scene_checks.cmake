# The checks the scene-driven command-line tests share: a text, by the name of the variable that
# holds it, matches (expect) or does not match (expect_not) a regular expression. CASE names the
# case in the failure.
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
