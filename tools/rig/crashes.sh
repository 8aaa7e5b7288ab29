#!/usr/bin/env bash
# Finds crashes in a ctest run under Wine, in every attempt of every test, passed or not:
#   tools/rig/crashes.sh LASTTEST_LOG [CONSOLE_OUTPUT]
# LASTTEST_LOG is ctest's Testing/Temporary/LastTest.log (the whole output of each attempt);
# CONSOLE_OUTPUT is what ctest printed (it alone names a test killed by a signal).
# Prints each crash with the test's name and the lines that follow Wine's report, and fails if
# there was one. A retry may cover a lost input, never a crash.
set -euo pipefail
log=$1
console=${2:-/dev/null}
[ -f "$log" ] || { echo "crashes.sh: no test log $log" >&2; exit 2; }

awk '
    # "3/12 Test: ui_win_tests" opens the section of one attempt; its output lies between
    # "Output:" and "<end of output>".
    /^[0-9]+\/[0-9]+ Test: / { test = $3; shown = 0; out = 0; next }
    /^Output:$/ { out = 1; next }
    /^<end of output>$/ { out = 0; left = 0; next }
    !out { next }
    /Unhandled page fault|Unhandled exception|Unhandled stack overflow|Unhandled illegal instruction|starting debugger|terminate called|requested the Runtime to terminate/ {
        if (!shown) { printf "crash in %s:\n", test; crashes++ }
        shown = 1; left = 25
    }
    left > 0 { print "    " $0; left-- }
    END { exit crashes > 0 }
' "$log" && found=0 || found=1

# "Test #3: segv ....***Exception: SegFault" (the test itself died by a signal).
if grep -E 'Test +#[0-9]+: .*\*\*\*Exception' "$console" 2>/dev/null | sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*\*\*\*(Exception[^0-9]*).*/crash in \1: \2/' | sort -u | grep .; then
    found=1
fi
exit "$found"
