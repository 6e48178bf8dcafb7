include(GoogleTest)
# golf_test(NAME SOURCES... [LIBS libs...] [LABELS labels...] [ENV VAR=value...]): one GoogleTest
# executable, its cases registered with CTest under the labels. Label `tsan` marks code that runs
# threads: the tsan preset runs those tests (ctest --preset tsan).
function(golf_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  golf_warnings(${name})
  # The environment comes from a launcher: a list given to gtest_discover_tests' ENVIRONMENT
  # property is split on the way (CMake 3.25), and only its first variable would be set.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;GOLF_TEST_RESOURCES=${CMAKE_SOURCE_DIR}/Resources;GOLF_GENERATED_RESOURCES=${GOLF_GENERATED_RESOURCES};${T_ENV}")
  if("tsan" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY GOLF_TSAN_TESTS ${name})
  endif()
  if(T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# The environment of a test that starts a JVM in its process (golf_test(... ENV ${GOLF_JVM_TEST_ENV})).
# The JVM handles its own SIGSEGV (null checks, safepoints), so the sanitizers leave that signal to
# it; the leak check cannot run beside the JVM's threads (it stops the process at exit), so it is
# off there.
set(GOLF_JVM_TEST_ENV
  "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"
  "TSAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:suppressions=${CMAKE_SOURCE_DIR}/tests/jvm/tsan-jvm.supp")

# tsan_tests: the test executables labelled tsan, with what they need (the thread-sanitizer stage of
# CI builds only these, not the whole tree). Made once every folder has declared its tests.
function(golf_tsan_tests_target)
  get_property(tests GLOBAL PROPERTY GOLF_TSAN_TESTS)
  add_custom_target(tsan_tests)
  if(tests)
    add_dependencies(tsan_tests ${tests})
  endif()
  if(TARGET artgen_resources)
    add_dependencies(tsan_tests artgen_resources)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL golf_tsan_tests_target)
