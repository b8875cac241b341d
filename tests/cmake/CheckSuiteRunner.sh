#!/bin/sh
# Plants the faults that would let a test run pass with tests that never ran, in a small test
# program (SuiteProbe.cpp), and checks that the suite runner and the listing reader fail on each
# with a line that names the suite or the program, and pass once it is gone; and that a suite with
# a skipped or disabled test is shown as skipped, by the runner and by CTest, with a line naming the
# test, unless one of its tests failed.
#
# CheckSuiteRunner.sh <probe program> <folder of RunSuite.sh and AddSuiteTests.cmake> <scratch folder>
probe="$1"
scripts="$2"
scratch="$3"
failures=0

fail() {
    echo "FAILED: $1"
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"

# runSuite <suite> <listed count> <fault or ""> : the runner's output in $scratch/out, its status
# echoed
runSuite() {
    SUITE_PROBE="$3" sh "$scripts/RunSuite.sh" "probe:$1" "$probe" "$1" "$2" "$scratch/results" \
        >"$scratch/out" 2>&1
    echo $?
}

# The status the runner gives a suite with tests skipped or disabled, which CTest must be told.
skipped=77

[ "$(runSuite Exiting 3 skip)" -eq "$skipped" ] ||
    fail "a suite with a skipped test did not end with status $skipped: $(cat "$scratch/out")"
grep -qx 'probe:Exiting: Exiting.First was skipped: planted "skip" & <reason>' "$scratch/out" ||
    fail "no line names the skipped test and its reason: $(cat "$scratch/out")"
grep -qx 'probe:Exiting: Exiting.First was skipped: planted "skip" & <reason>' "$scratch/results/Exiting.skips" ||
    fail "the skipped test is not named in the suite's .skips file"
[ "$(runSuite Exiting 3 "")" -eq 0 ] || fail "a suite whose three tests all ran did not pass: $(cat "$scratch/out")"
[ ! -e "$scratch/results/Exiting.skips" ] || fail "a suite that passed kept the .skips file of an earlier run"
status=$(runSuite Exiting 3 skip-and-fail)
[ "$status" -ne 0 ] && [ "$status" -ne "$skipped" ] ||
    fail "a suite with a skipped and a failed test ended with status $status: $(cat "$scratch/out")"
status=$(runSuite Exiting 3 exit-77-at-end)
[ "$status" -ne 0 ] && [ "$status" -ne "$skipped" ] ||
    fail "a suite whose process ended with status $skipped after its tests ended with status $status"
grep -q '^probe:Exiting: the test process ended with status 77' "$scratch/out" ||
    fail "no line names the suite whose process ended with status 77: $(cat "$scratch/out")"
[ "$(runSuite Exiting 3 exit-in-test)" -ne 0 ] || fail "a suite that ended with status 0 in its second test passed"
grep -q '^probe:Exiting: the test process ended' "$scratch/out" ||
    fail "no line names the suite whose process ended early: $(cat "$scratch/out")"
[ "$(runSuite Exiting 4 "")" -ne 0 ] || fail "a suite that ran 3 of the 4 tests listed passed"
grep -q '^probe:Exiting: the report holds 3 tests where the listing gave 4' "$scratch/out" ||
    fail "no line names the suite that ran fewer tests than listed: $(cat "$scratch/out")"

[ "$(runSuite Disabling 2 "")" -eq "$skipped" ] ||
    fail "a suite with a disabled test did not end with status $skipped: $(cat "$scratch/out")"
grep -qx 'probe:Disabling: Disabling.DISABLED_Waits is disabled' "$scratch/out" ||
    fail "no line names the disabled test: $(cat "$scratch/out")"
[ "$(runSuite DISABLED_Waiting 1 "")" -eq "$skipped" ] ||
    fail "a disabled suite did not end with status $skipped: $(cat "$scratch/out")"
grep -qx 'probe:DISABLED_Waiting: DISABLED_Waiting.Waits is disabled' "$scratch/out" ||
    fail "no line names the test of the disabled suite: $(cat "$scratch/out")"

# readListing <fault or ""> : the CTest file the listing reader writes, in $scratch/suites.cmake
readListing() {
    rm -f "$scratch/suites.cmake"
    SUITE_PROBE="$1" cmake -DTEST_EXECUTABLE="$probe" -DTEST_PREFIX=probe -DTEST_WORKING_DIR="$scratch" \
        -DTEST_TIMEOUT=60 -DTEST_RESULTS_DIR="$scratch/results" -DSUITE_RUNNER="$scripts/RunSuite.sh" \
        -DSUITE_COSTS= -DCTEST_FILE="$scratch/suites.cmake" -P "$scripts/AddSuiteTests.cmake" >/dev/null 2>&1
}

readListing ""
names=$(grep -o '^add_test(\[=\[[^]]*' "$scratch/suites.cmake" | sed 's/^add_test(\[=\[//' | LC_ALL=C sort |
    tr '\n' ' ')
[ "$names" = "probe:After probe:DISABLED_Waiting probe:Disabling probe:Exiting probe:Rows/Bracketed probe:Rows/Later " ] ||
    fail "the listing with brackets and semicolons in parameter values gave the suites: $names"
grep -q 'probe:Rows/Bracketed\]=\] .* 2 ' "$scratch/suites.cmake" ||
    fail "the parameterised suite was not given its two tests: $(cat "$scratch/suites.cmake")"

# What CTest makes of the runner's status, through the tests the listing reader wrote.
# runCtest <regular expression> <fault or ""> : CTest's output in $scratch/out, its status echoed
runCtest() {
    SUITE_PROBE="$2" ctest --test-dir "$scratch" -R "$1" >"$scratch/out" 2>&1
    echo $?
}
echo 'include("suites.cmake")' >"$scratch/CTestTestfile.cmake"
[ "$(runCtest '^probe:Exiting$' skip)" -eq 0 ] && grep -q 'probe:Exiting \.*\*\*\*Skipped' "$scratch/out" ||
    fail "CTest did not show the suite with a skipped test as skipped: $(cat "$scratch/out")"
[ "$(runCtest '^probe:Exiting$' skip-and-fail)" -ne 0 ] && grep -q 'probe:Exiting \.*\*\*\*Failed' "$scratch/out" ||
    fail "CTest did not fail the suite with a skipped and a failed test: $(cat "$scratch/out")"
[ "$(runCtest '^probe:Exiting$' "")" -eq 0 ] && grep -q 'probe:Exiting \.* *Passed' "$scratch/out" ||
    fail "CTest did not pass the suite whose tests all ran: $(cat "$scratch/out")"
[ "$(runCtest '^probe:D' "")" -eq 0 ] && [ "$(grep -c '\*\*\*Skipped' "$scratch/out")" -eq 2 ] ||
    fail "CTest did not show both suites with disabled tests as skipped: $(cat "$scratch/out")"

readListing exit-at-start
grep -q '^add_test(\[=\[probe:ListingTheTests\]=\]' "$scratch/suites.cmake" ||
    fail "a program that ended with status 0 before listing gave: $(cat "$scratch/suites.cmake" 2>&1)"

[ "$failures" -eq 0 ] && echo "every planted fault was caught"
exit "$failures"
