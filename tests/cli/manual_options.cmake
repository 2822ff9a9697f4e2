# The manual page lists the options --help lists, no more and no fewer (both come from one
# table), and names what a player may set around the game.
execute_process(COMMAND ${EXE} --help RESULT_VARIABLE status OUTPUT_VARIABLE help)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--help: status ${status}")
endif()
file(READ ${MANUAL} manual)

# --help: the options are the lines after "options:", each starting with two spaces and "--".
string(REGEX REPLACE ".*\noptions:\n" "" help_options "${help}")
string(REGEX MATCHALL "(^|\n)  --[^\n]*" help_lines "${help_options}")
set(from_help)
foreach(line ${help_lines})
  string(REGEX REPLACE "^\n?  " "" line "${line}")
  string(REGEX REPLACE "   .*| [a-z][a-z ,()]*$" "" line "${line}")  # up to the help text
  string(REGEX MATCHALL "--[a-z-]+" names "${line}")
  list(APPEND from_help ${names})
endforeach()

# The manual page: the bold names at the head of each entry of its OPTIONS section.
string(REGEX REPLACE ".*\n\\.SH OPTIONS\n" "" section "${manual}")
string(REGEX REPLACE "\n\\.SH .*" "" section "${section}")
string(REGEX MATCHALL "\\.TP\n\\\\fB[^\n]*" heads "${section}")
set(from_manual)
foreach(head ${heads})
  string(REGEX REPLACE "\\\\fI.*" "" head "${head}")  # not the argument
  string(REPLACE "\\-" "-" head "${head}")
  string(REGEX MATCHALL "--[a-z-]+" names "${head}")
  list(APPEND from_manual ${names})
endforeach()

list(LENGTH from_help n)
if(n LESS 20)
  message(FATAL_ERROR "too few options read from --help (${n}): ${from_help}\n${help}")
endif()
if(NOT from_help STREQUAL from_manual)
  message(FATAL_ERROR "the manual page's options differ from --help's:\n--help: ${from_help}\nmanual: ${from_manual}")
endif()
foreach(needed "\\-\\-sheet" "\\-\\-curve" "\\-\\-chart" "\\-\\-remote\\-settings"
               "MARROWQUINTEL_REMOTE_SETTINGS" "XDG_CACHE_HOME" "menu, p;" "left in place")
  string(FIND "${manual}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks ${needed}")
  endif()
endforeach()
