# Shared by the fuzz targets' own clang builds (one small project a family, fuzz/<family>/):
# the language settings, the source root and tavrix_fuzz_target, which compiles a libFuzzer
# program with the address, undefined-behaviour and leak checks.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC OFF)
# Cheap to build: sources compiled in batches, -O1 with line tables only (enough for the sanitizers'
# stack traces with file and line).
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
set(CMAKE_CXX_FLAGS_FUZZ "-O1 -gline-tables-only")
set(CMAKE_C_FLAGS_FUZZ "-O1 -gline-tables-only")
get_filename_component(TAVRIX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(TAVRIX_FUZZ_SANITIZERS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

# tavrix_fuzz_target(<name> <sources...>): the program <name>, its sources given relative to the
# source root or absolute; include roots and libraries are added with target_* as usual.
function(tavrix_fuzz_target name)
  set(sources)
  foreach(source ${ARGN})
    if(IS_ABSOLUTE ${source})
      list(APPEND sources ${source})
    else()
      list(APPEND sources ${TAVRIX_ROOT}/${source})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${TAVRIX_FUZZ_SANITIZERS} -fno-omit-frame-pointer -Wall -Wextra)
  target_link_options(${name} PRIVATE ${TAVRIX_FUZZ_SANITIZERS})
endfunction()
