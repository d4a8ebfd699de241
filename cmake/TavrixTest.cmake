# tavrix_add_test(<name> SOURCES ... LIBS ... LABELS ...)
# One test executable per area, run as one CTest test carrying the area's labels
# (ctest -L <label> runs a subset).
function(tavrix_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavrix_testsupport ${T_LIBS})
  tavrix_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # No session bus: the login secrets stay in the test's own files, never in a desktop keyring.
  set(environment "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;DBUS_SESSION_BUS_ADDRESS=disabled:")
  if(TAVRIX_SANITIZE)
    list(APPEND environment ${TAVRIX_SANITIZER_ENVIRONMENT})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${environment}")
endfunction()
