if(GOLF_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(GOLF_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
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
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
