#!/bin/sh
# Runs one GoogleTest suite as one CTest test, and fails it unless the process ran every test the
# listing gave the suite and ended normally. A test program's own status says only how the tests
# that ran went: a test that ends the process with status 0 (the game's Escape path, say) would
# otherwise pass the suite with its later tests never run.
#
# RunSuite.sh <CTest name> <test program> <suite> <number of tests listed> <results folder>
name="$1"
program="$2"
suite="$3"
listed="$4"
results="$5"

base="$results/$(printf '%s' "$suite" | tr '/' '_')"
report="$base.xml"
# GoogleTest makes this file when it starts and removes it when it ends normally; whatever ends
# the process on the way (exit, _exit, a signal) leaves it behind.
unfinished="$base.unfinished"
mkdir -p "$results" || exit 1
rm -f "$report" "$unfinished"

TEST_PREMATURE_EXIT_FILE="$unfinished" "$program" "--gtest_filter=$suite.*" "--gtest_output=xml:$report"
status=$?

if [ -e "$unfinished" ]; then
    echo "$name: the test process ended (status $status) before the suite was done;" \
        "the tests after the last [ RUN ] line above never ran"
    exit 1
fi
if [ "$status" -gt 128 ]; then
    echo "$name: the test process was ended by signal $((status - 128))"
    exit "$status"
fi
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
if [ ! -f "$report" ]; then
    echo "$name: the test process wrote no report of its tests"
    exit 1
fi
ran=$(grep -c '<testcase ' "$report")
if [ "$ran" -ne "$listed" ]; then
    echo "$name: the report holds $ran tests where the listing gave $listed"
    exit 1
fi
exit 0
