# Read by CTest when it starts (see add_game_tests in tests/CMakeLists.txt), with TEST_EXECUTABLE,
# TEST_PREFIX, TEST_WORKING_DIR, TEST_TIMEOUT, TEST_RESULTS_DIR, SUITE_RUNNER, SUITE_COSTS and
# CTEST_FILE set. Lists the program's tests and writes one CTest test per suite into CTEST_FILE,
# named <prefix>:<suite>: each runs in a process of its own, and the tests of a suite share that
# process, and so its GL context and its start-up. SUITE_RUNNER runs a suite and fails it unless
# every test the listing gave it ran; it ends with status 77 for a suite that passed with tests
# skipped or disabled, which CTest shows as skipped.
#
# SUITE_COSTS is a list of <prefix>:<suite>=<seconds>, the plain build's time for suites that play
# whole games; CTest starts the costliest first, so a long one does not begin last and hold up the
# end. Other suites count a third of a second a test. Once CTest has timed a run it keeps its own
# figures.

# One failing test that says why, rather than a run that silently has fewer tests or none.
function(fail_listing reason)
  file(WRITE "${CTEST_FILE}"
    "add_test([=[${TEST_PREFIX}:ListingTheTests]=] /bin/sh -c [=[echo \"${TEST_EXECUTABLE}: ${reason}\"; exit 1]=])\n")
  message(WARNING "${TEST_EXECUTABLE}: ${reason}")
endfunction()

# The listing is read from GoogleTest's XML report of it, not from the printed one: the report is
# written only once the program has listed every test, so a program that ends early (even with
# status 0) lists nothing rather than part of its tests, and the values of parameters stand in
# attributes of their own, where no bracket or semicolon of theirs can reach a suite's name.
set(listingFile "${TEST_RESULTS_DIR}/listing.xml")
file(MAKE_DIRECTORY "${TEST_RESULTS_DIR}")
file(REMOVE "${listingFile}")
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_output=xml:${listingFile}"
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listingOutput
  ERROR_VARIABLE listingErrors
  RESULT_VARIABLE listingStatus)

if(NOT listingStatus EQUAL 0)
  fail_listing("--gtest_list_tests failed (${listingStatus})")
  return()
endif()
if(NOT EXISTS "${listingFile}")
  fail_listing("--gtest_list_tests ended with status 0 before it had listed the tests")
  return()
endif()

file(READ "${listingFile}" listing)
if(NOT listing MATCHES "<testsuites tests=\"([0-9]+)\"")
  fail_listing("the listing names no number of tests")
  return()
endif()
set(total "${CMAKE_MATCH_1}")

foreach(entry IN LISTS SUITE_COSTS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 seconds)
  set("cost_${name}" "${seconds}")
endforeach()

# A suite's name is made of letters, digits, '_' and '/' (before the '/' the name a parameterised
# suite was instantiated under); one of any other form is not read, and the sum below finds it
# missing.
string(REGEX MATCHALL "<testsuite name=\"[A-Za-z0-9_/]+\" tests=\"[0-9]+\"" suiteEntries "${listing}")
set(content "")
set(found 0)
set(suiteCount 0)
foreach(entry IN LISTS suiteEntries)
  string(REGEX MATCH "name=\"([^\"]+)\" tests=\"([0-9]+)\"" unused "${entry}")
  set(suite "${CMAKE_MATCH_1}")
  set(count "${CMAKE_MATCH_2}")
  math(EXPR found "${found} + ${count}")
  math(EXPR suiteCount "${suiteCount} + 1")
  set(name "${TEST_PREFIX}:${suite}")
  if(DEFINED "cost_${name}")
    set(cost "${cost_${name}}")
  else()
    math(EXPR cost "(${count} + 2) / 3")
  endif()
  string(APPEND content
    "add_test([=[${name}]=] /bin/sh \"${SUITE_RUNNER}\" [=[${name}]=] \"${TEST_EXECUTABLE}\" "
    "[=[${suite}]=] ${count} \"${TEST_RESULTS_DIR}\")\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\" "
    "TIMEOUT ${TEST_TIMEOUT} COST ${cost} LABELS ${TEST_PREFIX} SKIP_RETURN_CODE 77)\n")
endforeach()

if(suiteCount EQUAL 0)
  fail_listing("--gtest_list_tests listed no suite")
  return()
endif()
if(NOT found EQUAL total)
  fail_listing("the listing holds ${total} tests, but its suites that could be read only ${found}")
  return()
endif()
file(WRITE "${CTEST_FILE}" "${content}")
