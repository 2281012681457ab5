# arcade_add_test(<target> SOURCES <files...> LIBS <libs...>): a GoogleTest program whose tests are
# discovered one by one, each with a timeout so a stuck test can't hang the run (TIMEOUT seconds,
# 120 if not given). LABELS, if given, go on every test (ctest -L / -LE select by them).
function(arcade_add_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The sanitizers make the code several times slower, and a CI machine may be half as fast and
  # busy: a test's limit there is five times its own.
  if(ARCADE_SANITIZE OR ARCADE_THREAD_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 5")
  endif()
  find_package(GTest REQUIRED)
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  # A test that skips itself (no X server to start, a facility the machine lacks) shows as
  # skipped, not passed.
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" SKIP_REGULAR_EXPRESSION "SKIPPED"
    DISCOVERY_TIMEOUT 60)
endfunction()
