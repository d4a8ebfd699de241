# AUTOMOC runs moc on every header that declares a QObject, with the target's include directories
# and the compiler's own ones (the C++ library's). moc reads every header it finds, for the macros
# it needs: through the C++ library's it took about 1 CPU-s a header, a third of that without them,
# and wrote the same files (docs/build.md "Build cost"). So AUTOMOC runs moc through a script that
# leaves the compiler's own directories out; Qt's, QCoro's and ours stay.
get_target_property(TAVRIX_MOC Qt6::moc IMPORTED_LOCATION)
set(skipped "")
foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(APPEND skipped "-I${dir}")
endforeach()
list(JOIN skipped "|" TAVRIX_MOC_SKIPPED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc.in ${CMAKE_BINARY_DIR}/moc @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# tavrix_use_moc_script(<folder>): every target of the folder and below that runs AUTOMOC runs the
# script (called once, at the end of the top folder, when all targets exist).
function(tavrix_use_moc_script folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc)
    endif()
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    tavrix_use_moc_script(${child})
  endforeach()
endfunction()
