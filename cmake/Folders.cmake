# tavrix_add_child_folders([EXCEPT name...]): adds every folder below the current one that has a
# CMakeLists.txt, so a new area needs no edit here.
function(tavrix_add_child_folders)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "" "EXCEPT")
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    get_filename_component(name ${child} NAME)
    if(NOT name IN_LIST ARG_EXCEPT AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
