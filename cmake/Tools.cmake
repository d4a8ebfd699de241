# Tools some tests need beyond the compiler (scripts/install-deps installs them all). Where one is
# missing its tests are left out with a warning; with TAVRIX_REQUIRE_TOOLS (scripts/build sets it
# under CI) the configure fails instead, so CI never passes with fewer tests than it should run.
option(TAVRIX_REQUIRE_TOOLS "Fail the configure when a tool some tests need is missing" OFF)

# tavrix_find_tool(<var> "<tests it serves>" NAMES <name>... [PATHS ... NO_DEFAULT_PATH])
function(tavrix_find_tool var tests)
  cmake_parse_arguments(T "" "" "NAMES" ${ARGN})
  find_program(${var} NAMES ${T_NAMES} ${T_UNPARSED_ARGUMENTS})
  if(${var})
    return()
  endif()
  list(JOIN T_NAMES " or " names)
  set(text "${names} not found: ${tests} not registered (scripts/install-deps installs it)")
  if(TAVRIX_REQUIRE_TOOLS)
    message(FATAL_ERROR "${text}")
  endif()
  message(WARNING "${text}")
endfunction()
