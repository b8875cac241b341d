#!/bin/sh
# Plants the faults that would let a test run pass with tests that never ran, in a small test
# program (SuiteProbe.cpp), and checks that the suite runner and the listing reader fail on each
# with a line that names the suite or the program, and pass once it is gone.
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

# runSuite <listed count> <fault or ""> : the runner's output in $scratch/out, its status echoed
runSuite() {
    SUITE_PROBE="$2" sh "$scripts/RunSuite.sh" probe:Exiting "$probe" Exiting "$1" "$scratch/results" \
        >"$scratch/out" 2>&1
    echo $?
}

[ "$(runSuite 3 "")" -eq 0 ] || fail "a suite whose three tests all ran did not pass: $(cat "$scratch/out")"
[ "$(runSuite 3 exit-in-test)" -ne 0 ] || fail "a suite that ended with status 0 in its second test passed"
grep -q '^probe:Exiting: the test process ended' "$scratch/out" ||
    fail "no line names the suite whose process ended early: $(cat "$scratch/out")"
[ "$(runSuite 4 "")" -ne 0 ] || fail "a suite that ran 3 of the 4 tests listed passed"
grep -q '^probe:Exiting: the report holds 3 tests where the listing gave 4' "$scratch/out" ||
    fail "no line names the suite that ran fewer tests than listed: $(cat "$scratch/out")"

# readListing <fault or ""> : the CTest file the listing reader writes, in $scratch/suites.cmake
readListing() {
    rm -f "$scratch/suites.cmake"
    SUITE_PROBE="$1" cmake -DTEST_EXECUTABLE="$probe" -DTEST_PREFIX=probe -DTEST_WORKING_DIR="$scratch" \
        -DTEST_TIMEOUT=60 -DTEST_RESULTS_DIR="$scratch/results" -DSUITE_RUNNER="$scripts/RunSuite.sh" \
        -DSUITE_COSTS= -DCTEST_FILE="$scratch/suites.cmake" -P "$scripts/AddSuiteTests.cmake" >/dev/null 2>&1
}

readListing ""
names=$(grep -o '^add_test(\[=\[[^]]*' "$scratch/suites.cmake" | sed 's/^add_test(\[=\[//' | sort | tr '\n' ' ')
[ "$names" = "probe:After probe:Exiting probe:Rows/Bracketed probe:Rows/Later " ] ||
    fail "the listing with brackets and semicolons in parameter values gave the suites: $names"
grep -q 'probe:Rows/Bracketed\]=\] .* 2 ' "$scratch/suites.cmake" ||
    fail "the parameterised suite was not given its two tests: $(cat "$scratch/suites.cmake")"

readListing exit-at-start
grep -q '^add_test(\[=\[probe:ListingTheTests\]=\]' "$scratch/suites.cmake" ||
    fail "a program that ended with status 0 before listing gave: $(cat "$scratch/suites.cmake" 2>&1)"

[ "$failures" -eq 0 ] && echo "every planted fault was caught"
exit "$failures"
