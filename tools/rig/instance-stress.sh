#!/usr/bin/env bash
# Many starts of Quorvant.exe at one moment on a loaded machine: the end-to-end test that releases
# them together, run for ROUNDS rounds of each count in STARTS, with the test and every start it
# makes pinned to two processors that busy loops keep loaded. Prints each round's figures; the exit
# code is the test's. Builds nothing: run the Windows build first.
#
#   tools/rig/instance-stress.sh [ROUNDS] [STARTS...]      (defaults: 20, then 10 and 30)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-20}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10 30)
cpus=${QUORVANT_STRESS_CPUS:-0,1}
test_exe=$root/build/win/tests/e2e/e2e_program_tests.exe
[ -f "$test_exe" ] || { echo "instance-stress.sh: build the win preset first" >&2; exit 2; }

hogs=()
stop_hogs() { for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done; }
trap stop_hogs EXIT
# Two busy loops per pinned processor, ended by PID when the runs are done (at the latest after 30 min).
for _ in 1 2 3 4; do
    taskset -c "$cpus" timeout 1800 sh -c 'while :; do :; done' &
    hogs+=($!)
done

status=0
log=$(mktemp "${TMPDIR:-/tmp}/quorvant-stress.XXXXXX")
for starts in "${counts[@]}"; do
    echo "== $rounds rounds of $starts starts, pinned to processors $cpus beside ${#hogs[@]} busy loops"
    QUORVANT_BINARY_DIR=$root/build/win QUORVANT_INSTANCE_ROUNDS=$rounds QUORVANT_INSTANCE_STARTS=$starts \
        "$root/tools/rig/with-rig.sh" -- taskset -c "$cpus" wine "$test_exe" \
        --gtest_filter='Program.StartsAtOneMomentLeaveOneInstanceThatGetsEveryRequest' >"$log" 2>&1 || status=1
    grep -E '^round|Failure|Which is|still running|requests arrived|OK \]|FAILED' "$log"
done
rm -f "$log"
exit $status
