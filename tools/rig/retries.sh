#!/usr/bin/env bash
# Names each test of a ctest run that needed more than one attempt (ctest --repeat until-pass:N):
#   tools/rig/retries.sh LASTTEST_LOG
# A retry is a fault to find: the run passes, but says which test it had to run again (the failed
# attempt's output is in ctest's own output, and in the log).
set -euo pipefail
log=$1
[ -f "$log" ] || { echo "retries.sh: no test log $log" >&2; exit 2; }
awk '
    /^[0-9]+\/[0-9]+ Test: / { test = $3; attempts[test]++; next }
    END {
        for (t in attempts) if (attempts[t] > 1) { printf "retried: %s (%d attempts)\n", t, attempts[t]; n++ }
        if (n == 0) print "no test needed a second attempt"
        exit n > 0
    }
' "$log"
