# golf_warnings(target): our own code builds with the full warning set; with GOLF_WERROR (the
# presets and CI turn it on) warnings are errors. A plain configure leaves it off, so a packager's
# build with any build type is not stopped by a false warning inside the standard library.
# Two-phase construction (create(args) calling init(args)) overloads Node::init on purpose, so
# clang's overloaded-virtual warning is off.
option(GOLF_WERROR "Treat compiler warnings in our own code as errors" OFF)
function(golf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<BOOL:${GOLF_WERROR}>:-Werror>
    # GCC 12 reports false -Wrestrict inside libstdc++'s string code at -O2 and above (a known
    # compiler fault): still shown, never an error.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>
    -Wno-unused-parameter -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)
endfunction()

# golf_add_subfolders(): adds every sub-folder of the current folder that has a CMakeLists.txt,
# in name order (tests/, bench/, fuzz/ and tools/ each hold one group of targets a folder).
function(golf_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
