# golf_warnings(target): our own code builds with warnings as errors.
# Two-phase construction (create(args) calling init(args)) overloads Node::init on purpose, so
# clang's overloaded-virtual warning is off.
function(golf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)
endfunction()
