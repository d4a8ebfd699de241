# tavrix_warnings(<target>): the warning set every target of ours compiles with.
function(tavrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # In a unity batch every source is an included file, where GCC takes a coroutine frame holding a
  # file-local type for a header's mistake.
  if(TAVRIX_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  if(TAVRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC's maybe-uninitialized analysis at -O1 (the Check type) takes the moves inside
    # std::optional and std::variant for reads of uninitialised members: shown, not fatal.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()
