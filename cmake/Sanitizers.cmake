# golf_sanitize(COMPILE flags... LINK flags...): sanitizer flags for every target of the build,
# except the targets marked by golf_plain_tool below.
function(golf_sanitize)
  cmake_parse_arguments(S "" "" "COMPILE;LINK" ${ARGN})
  foreach(kind COMPILE LINK)
    foreach(flag ${S_${kind}})
      string(REPLACE "," "$<COMMA>" flag "${flag}")
      set(flag "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:GOLF_PLAIN_TOOL>>>:${flag}>")
      if(kind STREQUAL "COMPILE")
        add_compile_options("${flag}")
      else()
        add_link_options("${flag}")
      endif()
    endforeach()
  endforeach()
endfunction()

# golf_plain_tool(target): a tool that runs during the build (the art generator) is built without
# sanitizers. It links uninstrumented libraries (cairo), in which the thread sanitizer reports
# races and fails the build; the game and the tests keep their sanitizers.
function(golf_plain_tool target)
  set_target_properties(${target} PROPERTIES GOLF_PLAIN_TOOL ON)
endfunction()

if(GOLF_SANITIZE STREQUAL "asan")
  # GCC leaves float-to-integer overflow out of "undefined" (clang's fuzz builds have it): asked
  # for by name, so the debug suite catches the same conversions the fuzzers do.
  golf_sanitize(COMPILE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow LINK -fsanitize=address,undefined,float-cast-overflow)
elseif(GOLF_SANITIZE STREQUAL "tsan")
  golf_sanitize(COMPILE -fsanitize=thread -fno-omit-frame-pointer LINK -fsanitize=thread)
elseif(NOT GOLF_SANITIZE STREQUAL "")
  message(FATAL_ERROR "GOLF_SANITIZE must be empty, asan or tsan")
endif()

# Fuzz builds (clang only): every library gets coverage instrumentation and address and
# undefined-behaviour checks; the fuzz executables add -fsanitize=fuzzer for libFuzzer's main.
if(GOLF_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GOLF_BUILD_FUZZ needs clang (use the fuzz preset)")
  endif()
  if(NOT GOLF_SANITIZE STREQUAL "")
    message(FATAL_ERROR "GOLF_BUILD_FUZZ brings its own sanitizers; leave GOLF_SANITIZE empty")
  endif()
  golf_sanitize(COMPILE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined LINK -fsanitize=address,undefined)
endif()
