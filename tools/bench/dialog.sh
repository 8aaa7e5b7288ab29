#!/usr/bin/env bash
# The edit dialog's figure alone (a part of run.sh, in a minute): the Add command (the ADDTIMER
# request) to the shown and painted dialog on a list of 1,000 timers in registry mode, in a rig
# of its own, and each key typed into its sound box to the program's return from it. Prints the
# RESULT lines (min, median, max, count, in ms) and the machine's load, which the figures depend on.
#
#   tools/bench/dialog.sh [RUNS]      (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=${1:-20}

cmake --preset win >/dev/null
cmake --build --preset win -j "${QUORVANT_JOBS:-4}" --target quorvant_bundle quorvant_bench_driver >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-dialog-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r build/win/bin "$work/program"
export QUORVANT_BENCH_WORK=$work
tools/rig/with-rig.sh -- bash -c '
    driver="'"$root"'/build/win/tools/bench/quorvant_bench_driver.exe"
    folder=$(winepath -w "$QUORVANT_BENCH_WORK/program")
    timeout 120 wine "$driver" seed reg "$folder" 1000 visible >/dev/null 2>&1
    echo "load before: $(cut -d" " -f1-3 /proc/loadavg)"
    timeout 600 wine "$driver" dialog '"$runs"' "$folder\\Quorvant.exe" 2>/dev/null | tr -d "\r" | grep "^RESULT"
    timeout 600 wine "$driver" typing 4 "$folder\\Quorvant.exe" 2>/dev/null | tr -d "\r" | grep "^RESULT\|^key"
    echo "load after:  $(cut -d" " -f1-3 /proc/loadavg)"
'
