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
    # GCC's flow analysis at -O1, and more so under the sanitizers, reports values "maybe used
    # uninitialized" that every path sets (inside std::variant, std::optional, std::regex and the
    # JSON library): that warning is shown, not fatal.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
    # GCC 12 at -O2 and above reports an overlap in libstdc++'s own std::string::insert wherever a
    # text is put before a temporary string ("m" + std::to_string(i)), an idiom used throughout:
    # a fault of that compiler's analysis (GCC 13 no longer reports it), shown, not fatal.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()
