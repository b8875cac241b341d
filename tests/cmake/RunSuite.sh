#!/bin/sh
# Runs one GoogleTest suite as one CTest test, and fails it unless the process ran every test the
# listing gave the suite and ended normally. A test program's own status says only how the tests
# that ran went: a test that ends the process with status 0 (the game's Escape path, say) would
# otherwise pass the suite with its later tests never run.
#
# A suite that passes but has tests that did not run by choice (skipped with GTEST_SKIP, or
# disabled by a DISABLED_ name) ends with status 77, which CTest is told is a skip: the suite shows
# as skipped rather than passed. Each such test is named in a line of its own, on the output and
# in <suite>.skips beside the report, where scripts/test collects them for its summary.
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
notRun="$base.skips"
skipStatus=77
mkdir -p "$results" || exit 1
rm -f "$report" "$unfinished" "$notRun"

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
if [ "$status" -eq "$skipStatus" ]; then
    # Would read as a skip, though no test asked for one.
    echo "$name: the test process ended with status $status after its tests"
    exit 1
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

# GoogleTest reports a skipped test with result="skipped" and its reason in the message of the
# <skipped> element that follows ("<file>:<line>" and the text after GTEST_SKIP(), a newline
# between them); a disabled one with status="notrun". A test that failed before it skipped has
# failed the process above.
awk -v suite="$name" '
function attribute(line, key) {
    if (!match(line, " " key "=\"[^\"]*\"")) {
        return ""
    }
    return substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
}
function text(value) {
    gsub(/&#x0A;|&#x0D;/, " ", value)
    gsub(/&quot;/, "\"", value)
    gsub(/&apos;/, "\047", value)
    gsub(/&lt;/, "<", value)
    gsub(/&gt;/, ">", value)
    gsub(/&amp;/, "\\&", value)
    sub(/ +$/, "", value)
    return value
}
function flush(reason) {
    if (skipped != "") {
        print suite ": " skipped " was skipped" (reason == "" ? "" : ": " reason)
        skipped = ""
    }
}
/<testcase / {
    flush("")
    test = attribute($0, "classname") "." attribute($0, "name")
    if (attribute($0, "status") == "notrun") {
        print suite ": " test " is disabled"
    } else if (attribute($0, "result") == "skipped") {
        skipped = test
    }
    next
}
/<skipped message=/ {
    message = attribute($0, "message")
    # The place of the GTEST_SKIP() comes first; the reason follows it.
    cut = index(message, "&#x0A;")
    flush(cut ? text(substr(message, cut + 6)) : "")
    next
}
END { flush("") }
' "$report" >"$notRun"

if [ -s "$notRun" ]; then
    cat "$notRun"
    exit "$skipStatus"
fi
rm -f "$notRun"
exit 0
