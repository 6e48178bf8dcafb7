include(GoogleTest)
# golf_test(NAME SOURCES... [LIBS libs...] [LABELS labels...]): one GoogleTest executable, its cases
# registered with CTest (with those labels).
function(golf_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  golf_warnings(${name})
  # The environment comes from a launcher: a list given to gtest_discover_tests' ENVIRONMENT
  # property is split on the way (CMake 3.25), and only its first variable would be set.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;GOLF_TEST_RESOURCES=${CMAKE_SOURCE_DIR}/Resources;GOLF_GENERATED_RESOURCES=${GOLF_GENERATED_RESOURCES}")
  if(T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
