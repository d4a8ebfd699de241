# tavrix_add_test(<name> SOURCES ... LIBS ... LABELS ... [TIMEOUT <s>])
# One test executable per area, run as one CTest test carrying the area's labels
# (ctest -L <label> runs a subset), and once more as <name>_shuffled: twice in one process, each
# time in a new random order (label "shuffled"). A test that leans on what another left behind,
# or on being the first of the process, fails there; the seed is in the output
# (--gtest_random_seed=<seed> replays the order).
function(tavrix_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavrix_testsupport ${T_LIBS})
  tavrix_warnings(${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # No session bus: the login secrets stay in the test's own files, never in a desktop keyring.
  set(environment "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;DBUS_SESSION_BUS_ADDRESS=disabled:"
    ${TAVRIX_SANITIZER_ENVIRONMENT})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
  add_test(NAME ${name}_shuffled COMMAND ${name} --gtest_shuffle --gtest_repeat=2)
  set_tests_properties(${name}_shuffled PROPERTIES
    LABELS "${T_LABELS};shuffled" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
