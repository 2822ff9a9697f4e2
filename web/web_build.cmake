# Included by the top-level CMakeLists in the web build, before any library is looked for.
# scripts/web-deps.sh builds SDL2, SDL2_mixer, Chipmunk2D and pugixml for WebAssembly once into a
# cached prefix; this finds it (and builds nothing).
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh --check
                OUTPUT_VARIABLE MQ_WEB_PREFIX RESULT_VARIABLE status
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The web build's libraries are not built yet: run scripts/web-deps.sh "
                      "(it installs Emscripten and Chromium and builds them once, into "
                      "~/.cache/marrowquintel/web-deps).")
endif()
message(STATUS "Web libraries: ${MQ_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH ${MQ_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${MQ_WEB_PREFIX})

# Errors are reported with exceptions in places (the standard library's, our readers').
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's privacy policy ships beside it (web/privacy.html); the store and developer pages
# have no address until the homepage or theirs is set (their buttons are then not shown).
set(MQ_PRIVACY_PAGE "privacy.html" CACHE STRING "The privacy policy page (beside index.html)")
