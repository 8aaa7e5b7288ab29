#!/usr/bin/env bash
# Figures for the running program under Wine, against a bare Win32 program built the same way:
# idle wake-ups and CPU with 100 enabled timers and the main window hidden, the ticks' distance
# from the second boundary, alarm lateness, RefreshTimers on 10,000 timers in INI mode, start-up
# to a painted window, and the stripped file sizes. Prints figures; judges nothing.
#
#   tools/bench/run.sh [RIG_FOLDER]      (default /tmp/qv-bench-rig; a live rig is reused)
#   QV_BENCH_SECONDS                     length of each idle sample (default 12)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
rig=${1:-/tmp/qv-bench-rig}
seconds=${QV_BENCH_SECONDS:-12}

cmake --preset win >/dev/null
cmake --build --preset win --target quorvant_bundle qv_bare_window qv_bench_driver >/dev/null
tools/rig/start.sh "$rig" >/dev/null
# shellcheck disable=SC1091
. "$rig/env"

bin="$root/build/win/bin"
bench="$root/build/win/tools/bench"
quorvant="$bin/Quorvant.exe"
bare="$bench/qv_bare_window.exe"
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-bench.XXXXXX")
trap 'wine "$quorvant" -close >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
driver() { wine "$bench/qv_bench_driver.exe" "$@"; }
winpath() { winepath -w "$1" 2>/dev/null; }

# The newest Linux process whose command line names the program.
linux_pid() {
    local name=$1 pid=""
    for _ in $(seq 100); do
        pid=$(pgrep -n -f "$name" || true)
        [ -n "$pid" ] && break
        sleep 0.1
    done
    echo "$pid"
}

# Context switches of every thread and their CPU time in nanoseconds (schedstat), of one process.
sample() {
    local pid=$1 switches=0 ns=0
    for task in /proc/"$pid"/task/*; do
        switches=$((switches + $(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s}' "$task/status")))
        ns=$((ns + $(awk '{print $1}' "$task/schedstat")))
    done
    echo "$switches $ns"
}

# Under Wine every call into the wineserver is a context switch of its own, so the raw count says
# little about wake-ups. A wake-up here is the end of a system call that slept 5 ms or more, in any
# thread (strace -T over the same length of time).
wakeups() {
    local pid=$1 args=()
    for task in /proc/"$pid"/task/*; do args+=(-p "$(basename "$task")"); done
    timeout "$seconds" strace -f -T -qq "${args[@]}" -o "$work/strace.txt" 2>/dev/null || true
    awk -v s="$seconds" '{ if (match($0, /<[0-9.]+>$/)) { t = substr($0, RSTART + 1, RLENGTH - 2); if (t >= 0.005) n++ } }
        END { printf "%.2f", n / s }' "$work/strace.txt"
}

# Wake-ups per second and CPU share of one core over the sample.
idle_figures() {
    local label=$1 pid=$2 a b w
    sleep 3 # past start-up
    a=$(sample "$pid")
    sleep "$seconds"
    b=$(sample "$pid")
    w=$(wakeups "$pid")
    awk -v l="$label" -v s="$seconds" -v a="$a" -v b="$b" -v w="$w" 'BEGIN {
        split(a, x, " "); split(b, y, " ");
        printf "%s: %s wake-ups/s (context switches with the wineserver calls: %.1f/s), CPU %.4f %% of one core (%d s)\n",
            l, w, (y[1] - x[1]) / s, 100 * (y[2] - x[2]) / 1e9 / s, s }'
}

tick_log="$work/ticks.txt"
alarm_log="$work/alarms.txt"

echo "== idle, 100 enabled timers, main window hidden"
driver seed 100 hidden
QV_TICK_LOG=$(winpath "$tick_log") wine "$quorvant" >/dev/null 2>&1 &
qpid=$(linux_pid 'Quorvant.exe')
idle_figures "Quorvant.exe" "$qpid"
wine "$quorvant" -close >/dev/null 2>&1 || true
wine "$bare" >/dev/null 2>&1 &
bpid=$(linux_pid 'qv_bare_window.exe')
idle_figures "bare window " "$bpid"
kill "$bpid" 2>/dev/null || true
wait 2>/dev/null || true

if [ -s "$tick_log" ]; then
    # The first tick comes at once at start-up, not at a boundary.
    tail -n +2 "$tick_log" | sort -n | awk '{v[NR] = $1; s += $1} END {
        p = int(NR * 0.95 + 0.5); if (p < 1) p = 1;
        printf "ticks after the second boundary: %d ticks, mean %.1f, median %d, p95 %d, max %d ms\n",
            NR, s / NR, v[int((NR + 1) / 2)], v[p], v[NR] }'
fi

echo "== alarms: 10 countdowns due one a second"
driver seed 10 hidden alarms
QV_ALARM_LOG=$(winpath "$alarm_log") wine "$quorvant" >/dev/null 2>&1 &
sleep 17
wine "$quorvant" -close >/dev/null 2>&1 || true
wait 2>/dev/null || true
if [ -s "$alarm_log" ]; then
    sort -n "$alarm_log" | awk '{v[NR] = $1; s += $1} END {
        printf "alarm lateness against its second: %d alarms, mean %.1f, median %d, max %d ms\n", NR, s / NR, v[int((NR + 1) / 2)], v[NR] }'
fi

echo "== RefreshTimers"
driver refresh 10000

echo "== start-up"
driver seed 100 visible
driver startup 5 "$(winpath "$bare")"
driver startup 5 "$(winpath "$quorvant")"

echo "== edit dialog, 1,000 timers"
driver seed 1000 visible
wine "$quorvant" >/dev/null 2>&1 &
sleep 4
driver dialog 5
wine "$quorvant" -close >/dev/null 2>&1 || true
wait 2>/dev/null || true

echo "== size (stripped)"
for f in "$quorvant" "$bare"; do
    x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$f"
    printf "%s: %d bytes\n" "$(basename "$f")" "$(stat -c %s "$work/stripped.exe")"
done
