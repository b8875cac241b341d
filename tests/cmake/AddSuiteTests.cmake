# Read by CTest when it starts (see add_game_tests in tests/CMakeLists.txt), with TEST_EXECUTABLE,
# TEST_PREFIX, TEST_WORKING_DIR, TEST_TIMEOUT, SUITE_COSTS and CTEST_FILE set. Lists the program's
# tests and writes one CTest test per suite into CTEST_FILE, named <prefix>:<suite>: each runs in
# a process of its own, and the tests of a suite share that process, and so its GL context and
# its start-up.
#
# SUITE_COSTS is a list of <prefix>:<suite>=<seconds>, the plain build's time for suites that play
# whole games; CTest starts the costliest first, so a long one does not begin last and hold up the
# end. Other suites count a third of a second a test. Once CTest has timed a run it keeps its own
# figures.

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listingErrors
  RESULT_VARIABLE listingStatus)

if(NOT listingStatus EQUAL 0)
  # One failing test that says why, rather than a run that silently has no tests.
  file(WRITE "${CTEST_FILE}"
    "add_test([=[${TEST_PREFIX}:ListingTheTests]=] /bin/sh -c [=[echo \"${TEST_EXECUTABLE} --gtest_list_tests failed (${listingStatus})\"; exit 1]=])\n")
  message(WARNING "${TEST_EXECUTABLE} --gtest_list_tests failed (${listingStatus}):\n${listing}\n${listingErrors}")
  return()
endif()

foreach(entry IN LISTS SUITE_COSTS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 seconds)
  set("cost_${name}" "${seconds}")
endforeach()

string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  # Parameters and type names follow a '#'.
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" name)
  if(name STREQUAL "")
    continue()
  endif()
  # A suite's line is its name and a point; anything else unindented (a greeting of the test
  # program's main) is no suite.
  if(line MATCHES "^[A-Za-z_][A-Za-z0-9_/]*\\. *$")
    string(REGEX REPLACE "\\.$" "" current "${name}")
    list(APPEND suites "${current}")
    set("count_${current}" 0)
  elseif(line MATCHES "^[^ ]")
    set(current "")
  elseif(NOT current STREQUAL "")
    math(EXPR "count_${current}" "${count_${current}} + 1")
  endif()
endforeach()

set(content "")
foreach(suite IN LISTS suites)
  set(name "${TEST_PREFIX}:${suite}")
  if(DEFINED "cost_${name}")
    set(cost "${cost_${name}}")
  else()
    math(EXPR cost "(${count_${suite}} + 2) / 3")
  endif()
  string(APPEND content
    "add_test([=[${name}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\" "
    "TIMEOUT ${TEST_TIMEOUT} COST ${cost} LABELS ${TEST_PREFIX})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
