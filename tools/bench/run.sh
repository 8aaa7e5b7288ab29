#!/usr/bin/env bash
# Figures for the real Quorvant.exe under Wine, each beside the same figure of a bare Win32 program
# built the same way (one window, a one-second timer that repaints a text, a tray icon) measured in
# the same run, in a rig of the benchmark's own (its own X server, prefix and wineserver, so the
# server's work is the measured program's): idle context switches, sleeps and CPU with 100 enabled
# timers, window hidden and shown; the ticks' distance from the second boundary; private memory at
# 100 and 10,000 timers in registry and INI mode; and, in both modes at each size, RefreshTimers,
# the exit save, start-up to a painted window, -close to the end of the process, and alarms from
# their second to the end of their firing on the program's main thread; start-up against the bare
# program; the edit dialog; the notification window; the floating windows; the list's repaint; the
# stripped sizes. Only processes it started are measured, each by its PID, and a step starts with
# none of them left running. It prints tables, then the goals as ratios to the bare program in a
# table for the closing note, then "What Wine charges any program": the bare program's variants
# (quorvant_bare_variants.exe, chosen by its command line, and quorvant_bare_imports.exe), each
# against the plain bare program and beside Quorvant's figure for the same thing: start-up reading
# 100 and 10,000 registry list values first, the private memory of 1 and 2 more waiting threads,
# start-up with Quorvant.exe's imports and manifest (a warning when their imports differ), and the
# visible idle cost of a title that changes each second, without and with a menu bar. A step that
# fails or times out says so in its cell and why below the table, and the run goes on. Takes about
# 14 minutes; the rig is removed at the end.
#
#   tools/bench/run.sh
#   QUORVANT_BENCH_ROUNDS          rounds of each idle and memory figure, medians (default 3)
#   QUORVANT_BENCH_ROUND_SECONDS   length of one idle round (default 8)
#   QUORVANT_BENCH_SECONDS         length of the floating windows' CPU sample (default 20)
#   QUORVANT_BENCH_SIZES           timer counts of the scaling table (default "100 1000 10000")
#   QUORVANT_BENCH_VARIANT_ROUNDS  rounds of the bare program's idle variants (default 2)
#   QUORVANT_JOBS                  parallel build jobs (default 6)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
seconds=${QUORVANT_BENCH_SECONDS:-20}
rounds=${QUORVANT_BENCH_ROUNDS:-3}
round_seconds=${QUORVANT_BENCH_ROUND_SECONDS:-8}
strace_seconds=6
variant_rounds=${QUORVANT_BENCH_VARIANT_ROUNDS:-2}
sizes=${QUORVANT_BENCH_SIZES:-100 1000 10000}
started=$(date +%s)

# What it needs: the build's packages, and strace for the wake-ups.
tools/deps.sh
if ! command -v strace >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends strace >/dev/null
    else
        echo "The benchmark needs strace; install it as root: apt-get install strace" >&2
        exit 1
    fi
fi

cmake --preset win >/dev/null
cmake --build --preset win -j "${QUORVANT_JOBS:-6}" --target quorvant_bundle quorvant_bare_window quorvant_bench_driver >/dev/null
cmake --build --preset win -j "${QUORVANT_JOBS:-6}" --target quorvant_bench_listpaint >/dev/null
# The bare program's variants: without them the run goes on and their cells say so.
variants_built=yes
cmake --build --preset win -j "${QUORVANT_JOBS:-6}" --target quorvant_bare_variants quorvant_bare_imports \
    >/dev/null 2>&1 || variants_built=no

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-bench.XXXXXX")
rig="$work/rig"
# CPU time: as root, cgroups (cpuacct) count every thread of a process, also one that ended during a
# sample; otherwise the live threads' schedstat.
cg=""
if [ -w /sys/fs/cgroup/cpuacct ] && mkdir -p /sys/fs/cgroup/cpuacct/quorvant-bench-$$/{program,server,others} 2>/dev/null; then
    cg=/sys/fs/cgroup/cpuacct/quorvant-bench-$$
fi
cleanup() {
    tools/rig/stop.sh "$rig" || true
    rm -rf "$work"
    if [ -n "$cg" ]; then
        for _ in $(seq 20); do rmdir "$cg"/* "$cg" 2>/dev/null && break; sleep 0.2; done
    fi
}
trap cleanup EXIT
tools/rig/start.sh "$rig" >"$work/rig-start.log" 2>&1 || { cat "$work/rig-start.log" >&2; exit 1; }
# shellcheck disable=SC1091
. "$rig/env"
# shellcheck source=tools/rig/pids.sh
. tools/rig/pids.sh
unset QUORVANT_TICK_LOG QUORVANT_ALARM_LOG
server=$(cat "$rig/wineserver.pid")

# The program folder of both modes (INI mode keeps Data.ini beside the program).
cp -r build/win/bin "$work/program"
quorvant="$work/program/Quorvant.exe"
bare="$root/build/win/tools/bench/quorvant_bare_window.exe"
variants="$root/build/win/tools/bench/quorvant_bare_variants.exe"
bare_imports="$root/build/win/tools/bench/quorvant_bare_imports.exe"
folder=$(winepath -w "$work/program")
driver_exe="$root/build/win/tools/bench/quorvant_bench_driver.exe"

# Ends what a timed-out step left running: programs of this rig's prefix other than Wine's own
# services (which the next step needs).
measured_programs() {
    local p
    for p in $(rig_wine_pids "$WINEPREFIX"); do
        tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -qiE 'Quorvant\.exe|quorvant_bench|quorvant_bare' && echo "$p"
    done
    return 0
}
end_programs() {
    local p left
    for p in $(measured_programs); do kill -KILL "$p" 2>/dev/null; done
    for _ in $(seq 50); do
        left=$(measured_programs)
        [ -z "$left" ] && return 0
        sleep 0.1
    done
}
# Before each step: a program of this prefix still running would hold Quorvant's instance lock
# (every later start would wait for its window) and take its share of the server; it is named in
# the results and ended.
clear_programs() {
    local left p
    left=$(measured_programs)
    [ -z "$left" ] && return 0
    echo "RESULT leftover FAILED before $1:$(for p in $left; do printf ' [%s]' "$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)"; done)" >>"$results"
    end_programs
}

# One run of the driver (ARGS) with a time limit; its RESULT lines go to $results, or a line saying
# it failed or timed out.
results="$work/results.txt"
: >"$results"
# With $rename set, its sed expression renames the step's lines.
rename=""
step() {
    local limit=$1 name=$2 rc=0
    shift 2
    clear_programs "$name"
    timeout "$limit" wine "$driver_exe" "$@" >"$work/step.txt" 2>/dev/null || rc=$?
    tr -d '\r' <"$work/step.txt" >"$work/step.tmp" && mv "$work/step.tmp" "$work/step.txt"
    grep '^RESULT ' "$work/step.txt" | sed -E "${rename:-s/^//}" >>"$results" || true
    if [ "$rc" = 124 ]; then
        echo "RESULT $name TIMEOUT after $limit s" >>"$results"
        end_programs
    elif [ "$rc" != 0 ] && ! grep -q "^RESULT .*FAILED" "$work/step.txt"; then
        echo "RESULT $name FAILED exit code $rc" >>"$results"
    fi
    return 0
}
# A cell: "median (max)" of a RESULT line, or what went wrong.
cell() {
    awk -v n="$1" -v f="${2:-median}" '
        index($0, "RESULT " n " ") == 1 {
            rest = substr($0, length("RESULT " n " ") + 1); split(rest, v, " ");
            if (v[1] == "FAILED" || v[1] == "TIMEOUT") { out = (v[1] == "TIMEOUT" ? "timeout" : "failed"); next }
            if (f == "median") out = v[2]; else if (f == "max") out = v[3]; else if (f == "min") out = v[1]; else out = v[4]
        }
        END { print (out == "" ? "-" : out) }' "$results"
}
why() { grep -h "^RESULT $1 \(FAILED\|TIMEOUT\)" "$results" | head -n 1 | sed "s/^RESULT $1 /  $1: /" || true; }

# ---- idle

# CPU time in ns of every thread of the given processes (schedstat).
cpu_ns() {
    local total=0 p t
    for p in "$@"; do
        for t in /proc/"$p"/task/*/schedstat; do
            [ -r "$t" ] && total=$((total + $(awk '{print $1}' "$t" 2>/dev/null || echo 0)))
        done
    done
    echo "$total"
}
# CPU in ns of the measured program and of the wineserver: their accounting groups as root (every
# thread, also one that ended during the sample), otherwise the live threads.
program_cpu() { if [ -n "$cg" ]; then cat "$cg/program/cpuacct.usage"; else cpu_ns "$1"; fi; }
server_cpu() { if [ -n "$cg" ]; then cat "$cg/server/cpuacct.usage"; else cpu_ns "$server"; fi; }

# Context switches, voluntary and involuntary, of every thread of process $1: "TID count" lines.
ctx_of() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v t="${t##*/}" '/^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2; n++ }
            END { if (n) print t, s }' "$t/status" 2>/dev/null
    done
    return 0
}
# The switches between two ctx_of files: each thread's growth, a thread that started meanwhile whole
# (one that started and ended within the sample is not seen).
ctx_delta() { awk 'NR == FNR { a[$1] = $2; next } { s += $2 - (($1 in a) ? a[$1] : 0) } END { print s + 0 }' "$1" "$2"; }

# Wake-ups per second from an strace -f -ttt -T log of all threads of one process: "threads",
# system calls that slept 1 ms or more; "process", such wake-ups after 2 ms in which no thread of the
# process made or ended a system call (the process as a whole was asleep).
wakeups_of() {
    awk '
        match($0, /<[0-9.]+>$/) {
            d = substr($0, RSTART + 1, RLENGTH - 2) + 0; ts = $2 + 0;
            end = (index($0, "resumed>") ? ts : ts + d);
            printf "%.6f 0\n%.6f %d\n", end - d, end, (d >= 0.001)
        }' "$1" | sort -g | awk -v s="$2" '
        # A point that ends a sleep of 1 ms or more is a thread wake-up; it is one of the process
        # when the point before it, of any thread, is 2 ms or more earlier.
        $2 == 1 { threads++; if (NR == 1 || $1 - last >= 0.002) proc++ }
        { last = $1 }
        END { printf "%.2f %.2f", proc / s, threads / s }'
}

# The idle figures of process PID ($2), a row of the idle tables: $rounds rounds of $round_seconds
# s each of context switches per second and CPU (program, and program + its wineserver), medians;
# then, apart from them (strace's stops are context switches too), the sleeps over $strace_seconds
# s; the threads and RssAnon at the end. The figures also go to $work/idle-last.txt:
# "switches/s CPU CPU+server sleeps/s thread-sleeps/s RssAnon-KB threads".
idle_sample() {
    local label=$1 pid=$2 ca cb sa sb t0 t1 sleeps rss threads
    if [ -n "$cg" ]; then
        { echo "$pid" >"$cg/program/cgroup.procs"; } 2>/dev/null || true
        { echo "$server" >"$cg/server/cgroup.procs"; } 2>/dev/null || true
    fi
    : >"$work/rounds.txt"
    for _ in $(seq "$rounds"); do
        ctx_of "$pid" >"$work/ctx-a.txt"
        ca=$(program_cpu "$pid") sa=$(server_cpu) t0=$(date +%s%N)
        sleep "$round_seconds"
        ctx_of "$pid" >"$work/ctx-b.txt"
        cb=$(program_cpu "$pid") sb=$(server_cpu) t1=$(date +%s%N)
        echo "$(ctx_delta "$work/ctx-a.txt" "$work/ctx-b.txt") $((cb - ca)) $((sb - sa)) $((t1 - t0))" >>"$work/rounds.txt"
    done
    local args=()
    for t in /proc/"$pid"/task/*; do args+=(-p "${t##*/}"); done
    timeout "$strace_seconds" strace -f -ttt -T -qq "${args[@]}" -o "$work/strace-program.txt" 2>/dev/null || true
    sleeps=$(wakeups_of "$work/strace-program.txt" "$strace_seconds")
    rss=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo "-")
    threads=$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
    awk -v l="$label" -v sl="$sleeps" -v rss="${rss:--}" -v th="$threads" '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
        { n++; s = $4 / 1e9; c[n] = $1 / s; p[n] = 100 * $2 / 1e9 / s; ps[n] = 100 * ($2 + $3) / 1e9 / s }
        END {
            split(sl, w, " "); mc = median(c, n); mp = median(p, n); mps = median(ps, n);
            printf "%-22s %9.2f %8.3f %9.3f %8s %8s %8s %8s\n", l, mc, mp, mps, w[1], w[2], th, rss;
            printf "%.2f %.4f %.4f %s %s %s %s\n", mc, mp, mps, w[1], w[2], rss, th > "/dev/stderr" }' \
        "$work/rounds.txt" 2>"$work/idle-last.txt"
}
idle_header() {
    printf "%-22s %9s %8s %9s %8s %8s %8s %8s\n" "" "switches" "CPU" "CPU" "sleeps/s" "sleeps/s" "threads" "RssAnon"
    printf "%-22s %9s %8s %9s %8s %8s %8s %8s\n" "" "/s" "program" "+ server" "process" "threads" "" "KB"
}

# Starts a Windows program in the background and gives its PID once the process runs it.
launch() {
    wine "$@" >/dev/null 2>&1 &
    local pid=$! exe
    exe=$(basename "$1")
    for _ in $(seq 100); do
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$exe" && break
        sleep 0.1
    done
    echo "$pid"
}
wait_end() { for _ in $(seq "$((${2:-20} * 10))"); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; kill -KILL "$1" 2>/dev/null || true; }

echo "Quorvant benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# The idle rows of one state: the bare program, then Quorvant.exe with 100 enabled timers seeded
# with its window in that state; each sampled from 10 s after its start (past Quorvant's duplicate
# checks at 2 s and 7 s). Their figures go to idle-bare-STATE.txt and idle-quorvant-STATE.txt.
idle_state() {
    local state=$1 pid
    step 120 seed seed reg "$folder" 100 "$state"
    clear_programs "idle $state"
    if [ "$state" = hidden ]; then pid=$(launch "$bare" hidden); else pid=$(launch "$bare"); fi
    sleep 10
    idle_sample "bare, $state" "$pid"
    cp "$work/idle-last.txt" "$work/idle-bare-$state.txt"
    kill "$pid" 2>/dev/null || true
    wait_end "$pid"
    pid=$(launch "$quorvant")
    sleep 10
    idle_sample "Quorvant.exe, $state" "$pid"
    cp "$work/idle-last.txt" "$work/idle-quorvant-$state.txt"
    wine "$quorvant" -close >/dev/null 2>&1 || true
    wait_end "$pid" 60
}
echo
echo "== Idle: the bare program and Quorvant.exe with 100 enabled timers, registry mode, logging off"
echo "   switches: context switches (voluntary + involuntary) of every thread of the process per second,"
echo "   and CPU in % of one core ($([ -n "$cg" ] && echo "cgroup accounting: every thread" || echo "live threads")), medians of $rounds rounds of $round_seconds s;"
echo "   program + server: with the wineserver's time, which serves only this rig; sleeps: system calls"
echo "   that slept 1 ms or more over $strace_seconds s under strace, of the process as a whole and of each thread;"
echo "   bare, title (+ menu): the bare program's variants, the time in the title each second (and a menu"
echo "   bar of four items), $variant_rounds rounds each"
idle_header
idle_state hidden
idle_state visible

# The bare program shown with a title that changes each second, then with a menu bar as well (Wine
# paints the whole frame again at each title); $variant_rounds rounds. Figures to
# idle-wine-NAME.txt, or a RESULT line saying why not.
idle_variant() {
    local name=$1 label=$2 pid rounds=$variant_rounds
    shift 2
    clear_programs "idle $name"
    if [ "$variants_built" != yes ]; then
        echo "RESULT idle $name FAILED quorvant_bare_variants.exe did not build" >>"$results"
        return 0
    fi
    pid=$(launch "$variants" "$@")
    sleep 10
    if kill -0 "$pid" 2>/dev/null; then
        idle_sample "$label" "$pid"
        cp "$work/idle-last.txt" "$work/idle-wine-$name.txt"
    else
        echo "RESULT idle $name FAILED the variant ended within 10 s of its start" >>"$results"
    fi
    kill "$pid" 2>/dev/null || true
    wait_end "$pid"
}
idle_variant title "bare, title" title
idle_variant menu "bare, title + menu" title menu

echo
echo "== Ticks: distance after the second boundary (QUORVANT_TICK_LOG), 100 timers, window shown, 15 s"
# Shown: with nothing shown the program does not tick at all.
step 120 seed seed reg "$folder" 100 visible
tick_log="$work/ticks.txt"
export QUORVANT_TICK_LOG
QUORVANT_TICK_LOG=$(winepath -w "$tick_log")
pid=$(launch "$quorvant")
unset QUORVANT_TICK_LOG
sleep 16
wine "$quorvant" -close >/dev/null 2>&1 || true
wait_end "$pid" 60
ticks="no tick log written"
if [ -s "$tick_log" ]; then
    # The first ticks come at start-up, not at a boundary.
    ticks=$(tail -n +4 "$tick_log" | tr -d '\r' | sort -n | awk '{v[NR] = $1} END {
        if (NR == 0) { print "no ticks"; exit }
        p = int(NR * 0.95 + 0.5); if (p < 1) p = 1;
        printf "%d ticks: median %d, p95 %d, max %d ms", NR, v[int((NR + 1) / 2)], v[p], v[NR] }')
fi
echo "$ticks"

# Waits until process $1 has used under 20 ms of CPU in a second (the start-up's work done), for
# at most $2 s.
wait_quiet() {
    local a b
    for _ in $(seq "${2:-20}"); do
        a=$(cpu_ns "$1")
        sleep 1
        b=$(cpu_ns "$1")
        [ $((b - a)) -lt 20000000 ] && return 0
    done
    return 0
}
echo
echo "== Memory: private anonymous memory (RssAnon) of Quorvant.exe with its window shown, once the"
echo "   window is painted and the start-up's work is done; medians of $rounds starts (KB)"
printf "%-5s %7s %10s\n" mode timers "RssAnon"
for mode in reg ini; do
    args=()
    [ "$mode" = ini ] && args=(-PORTABLE)
    for n in 100 10000; do
        step 120 "seed $mode $n" seed "$mode" "$folder" "$n" visible
        : >"$work/rss.txt"
        for _ in $(seq "$rounds"); do
            clear_programs "memory $mode $n"
            pid=$(launch "$quorvant" "${args[@]}")
            if timeout 150 wine "$driver_exe" painted 120 2>/dev/null | tr -d '\r' | grep -q '^RESULT painted [0-9]'; then
                wait_quiet "$pid" 20
                awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" >>"$work/rss.txt" 2>/dev/null || true
            else
                echo "RESULT rss $mode $n FAILED no painted window in 120 s" >>"$results"
            fi
            wine "$quorvant" "${args[@]}" -close >/dev/null 2>&1 || true
            wait_end "$pid" 60
        done
        sort -n "$work/rss.txt" | awk -v n="rss $mode $n" '{ v[NR] = $1 }
            END { if (NR) printf "RESULT %s %d %d %d %d\n", n, v[1], v[int((NR + 1) / 2)], v[NR], NR }' >>"$results"
        printf "%-5s %7s %10s\n" "$mode" "$n" "$(cell "rss $mode $n")"
    done
    awk -v a="$(cell "rss $mode 100")" -v b="$(cell "rss $mode 10000")" -v m="$mode" 'BEGIN {
        if (a + 0 > 0 && b + 0 > 0) printf "RESULT growth %s %.3f %.3f %.3f 1\n", m, (b - a) / 9900, (b - a) / 9900, (b - a) / 9900 }' >>"$results"
done
echo "growth per timer (100 to 10,000): registry $(cell "growth reg") KB, Data.ini $(cell "growth ini") KB"

# The bare program measured the same way, plain and with 0, 1 and 2 more threads waiting on an
# event (the variants' build; 0 is its own base for the cost per thread): RESULT "rss bare NAME".
bare_rss() {
    local name=$1 pid
    shift
    : >"$work/rss.txt"
    for _ in $(seq "$rounds"); do
        clear_programs "memory bare $name"
        pid=$(launch "$@")
        if timeout 150 wine "$driver_exe" painted 60 2>/dev/null | tr -d '\r' | grep -q '^RESULT painted [0-9]'; then
            wait_quiet "$pid" 20
            awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" >>"$work/rss.txt" 2>/dev/null || true
        else
            echo "RESULT rss bare $name FAILED no painted window in 60 s" >>"$results"
        fi
        kill "$pid" 2>/dev/null || true
        wait_end "$pid"
    done
    sort -n "$work/rss.txt" | awk -v n="rss bare $name" '{ v[NR] = $1 }
        END { if (NR) printf "RESULT %s %d %d %d %d\n", n, v[1], v[int((NR + 1) / 2)], v[NR], NR }' >>"$results"
}
bare_rss plain "$bare"
if [ "$variants_built" = yes ]; then
    for k in 0 1 2; do bare_rss "threads $k" "$variants" threads "$k"; done
else
    for k in 0 1 2; do echo "RESULT rss bare threads $k FAILED quorvant_bare_variants.exe did not build" >>"$results"; done
fi
echo "the bare program, window shown: plain $(cell "rss bare plain") KB; with 0, 1, 2 more threads waiting:" \
    "$(cell "rss bare threads 0") / $(cell "rss bare threads 1") / $(cell "rss bare threads 2") KB"

echo
echo "== Scaling: registry and INI mode (medians in ms; max in brackets)"
echo "   refresh: RefreshTimers after one line changed (sort, save, arm), in the driver's process with the"
echo "   program's store; save: the list's save after one line changed (the exit save); start-up: launch to"
echo "   a painted window (5 starts); ratio: to 100 timers; close: -close to the end of the process; alarm: from its"
echo "   second to the end of its firing on the main thread (3 alarms); signal: the alarm timer's signal after the second"
printf "%-5s %7s %16s %16s %10s %7s %9s %16s %7s\n" mode timers refresh save start-up ratio close alarm signal
for mode in reg ini; do
    args=()
    [ "$mode" = ini ] && args=(-PORTABLE)
    for n in $sizes; do
        runs=10
        [ "$n" -ge 10000 ] && runs=5
        [ "$n" -ge 100000 ] && runs=2
        step 300 "refresh $mode $n" refresh "$mode" "$folder" "$n" "$runs"
        # Five starts: the goal is the ratio of two of these medians.
        starts=5
        [ "$n" -ge 100000 ] && starts=1
        step 120 "seed $mode $n" seed "$mode" "$folder" "$n" visible
        # The driver names its lines by program; these go by mode and size.
        rename="s/^RESULT (startup|close) Quorvant.exe /RESULT \\1 $mode $n /"
        step 300 "startup $mode $n" startup "$starts" "$folder\\Quorvant.exe" "${args[@]}"
        rename=""
        # Alarms after the program is up, and apart by more than a firing takes. The start-up was
        # measured in its own step: on a shared machine a later start may take several times as
        # long, so the lead is 3 times that + 10 s (a step that still misses it says how long the
        # program took).
        up=$(cell "startup $mode $n")
        refresh=$(cell "refresh $mode $n")
        case "$up" in -|failed|timeout) up=30000 ;; esac
        case "$refresh" in -|failed|timeout) refresh=2000 ;; esac
        lead=$(awk -v u="$up" 'BEGIN { printf "%d", u / 1000 * 3 + 10 }')
        gap=$(awk -v r="$refresh" 'BEGIN { print int(r / 1000 * 3) + 2 }')
        step $((lead + 3 * gap + 240)) "alarm $mode $n" alarms "$mode" "$folder" "$n" 3 "$lead" "$gap" "$folder\\Quorvant.exe" "${args[@]}"
        ratio=$(awk -v a="$(cell "startup $mode $n")" -v b="$(cell "startup $mode 100")" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }')
        printf "%-5s %7s %16s %16s %10s %7s %9s %16s %7s\n" "$mode" "$n" \
            "$(cell "refresh $mode $n") ($(cell "refresh $mode $n" max))" \
            "$(cell "save $mode $n") ($(cell "save $mode $n" max))" \
            "$(cell "startup $mode $n")" "$ratio" "$(cell "close $mode $n")" \
            "$(cell "alarm $mode $n") ($(cell "alarm $mode $n" max))" "$(cell "signal $mode $n" min)"
    done
done
failures=$(grep -E '^RESULT .* (FAILED|TIMEOUT)' "$results" | sed 's/^RESULT /  /' || true)
[ -n "$failures" ] && { echo "Failed or timed out:"; echo "$failures"; }
early=$(awk '/^RESULT early / && $5 > 0 { printf "  %s %s: %s early signals re-armed\n", $3, $4, $5 }' "$results")
[ -n "$early" ] && echo "$early"

echo
echo "== Start-up to a painted window, 100 timers, registry mode (5 runs)"
step 120 seed seed reg "$folder" 100 visible
step 300 "startup Quorvant.exe" startup 5 "$folder\\Quorvant.exe"
step 300 "startup quorvant_bare_window.exe" startup 5 "$(winepath -w "$bare")"
echo "Quorvant.exe $(cell "startup Quorvant.exe") ms, bare $(cell "startup quorvant_bare_window.exe") ms"
why "startup Quorvant.exe"
why "startup quorvant_bare_window.exe"
# Beside the plain bare program: its build with Quorvant.exe's imports and manifest, and its variant
# that reads 100 and 10,000 list values from the registry before its window.
if [ "$variants_built" = yes ]; then
    rename="s/^RESULT startup quorvant_bare_imports.exe /RESULT startup bare imports /"
    step 300 "startup bare imports" startup 5 "$(winepath -w "$bare_imports")"
    for n in 100 10000; do
        step 120 "seedbare $n" seedbare "$n"
        rename="s/^RESULT startup quorvant_bare_variants.exe /RESULT startup bare registry $n /"
        step 300 "startup bare registry $n" startup 5 "$(winepath -w "$variants")" registry "$n"
    done
    rename=""
else
    for n in imports "registry 100" "registry 10000"; do
        echo "RESULT startup bare $n FAILED the variants did not build" >>"$results"
    done
fi
echo "bare with Quorvant.exe's imports and manifest $(cell "startup bare imports") ms; bare reading 100 registry values" \
    "$(cell "startup bare registry 100") ms, 10,000 values $(cell "startup bare registry 10000") ms"
# The imports variant's DLLs are read from Quorvant.exe when it is built; a stale build would differ.
# The DLLs of the import table the loader maps at start (BareImports.cmake reads the same block).
dlls_of() {
    x86_64-w64-mingw32-objdump -p "$1" 2>/dev/null | awk '/^The Import Tables/ { on = 1; next } on && /^[A-Za-z]/ { on = 0 }
        on && /DLL Name:/ { print tolower($3) }' | sort -u
}
imports_note=""
if [ -f "$bare_imports" ] && [ "$(dlls_of "$quorvant")" != "$(dlls_of "$bare_imports")" ]; then
    imports_note="WARNING: the imports differ; Quorvant.exe: $(dlls_of "$quorvant" | tr '\n' ' ')-- quorvant_bare_imports.exe: $(dlls_of "$bare_imports" | tr '\n' ' ')"
    echo "$imports_note"
fi

echo
echo "== Add command to the painted edit dialog, 1,000 timers, registry mode (5 runs)"
step 120 seed seed reg "$folder" 1000 visible
step 300 dialog dialog 5 "$folder\\Quorvant.exe"
echo "$(cell dialog) ms (max $(cell dialog max))"
echo "== Keys typed into the dialog's sound box (\"Bells\", 4 times) to the program's return from each key"
step 300 typing typing 4 "$folder\\Quorvant.exe"
echo "$(cell typing) ms (max $(cell typing max))"

# ---- The notification window: an alarm's second to the window and to the first sound, and the
# idle cost while the window stays open and counts how late the alarm is.
main_thread_ns() { awk '{print $1}' "/proc/$1/task/$1/schedstat" 2>/dev/null || echo 0; }
# Waits (up to $2 s) until the driver's output has the RESULT line $1; false when it did not come.
alarm_window_wait() {
    for _ in $(seq $(($2 * 10))); do
        tr -d '\r' <"$work/alarmwin.txt" | grep -q "^RESULT $1 " && return 0
        kill -0 "$alarm_driver" 2>/dev/null || break
        sleep 0.1
    done
    tr -d '\r' <"$work/alarmwin.txt" | grep -q "^RESULT $1 "
}
# One sample of the program (PID $2) as the idle table takes it, with its main thread (the process's
# first thread: Wine runs the program's main thread on it); its figures go to alarmwin-$1.txt.
alarm_window_sample() {
    local name=$1 pid=$2 a b t0 t1 main_cpu main_wake
    sleep 2
    t0=$(date +%s%N)
    a=$(main_thread_ns "$pid")
    idle_sample "$name" "$pid"
    b=$(main_thread_ns "$pid")
    t1=$(date +%s%N)
    main_cpu=$(awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.3f", 100 * (b - a) / (t1 - t0) }')
    grep "^$pid " "$work/strace-program.txt" >"$work/strace-main.txt" 2>/dev/null || true
    main_wake=$(wakeups_of "$work/strace-main.txt" "$strace_seconds" | cut -d' ' -f1)
    printf "%-22s main thread: %s sleeps/s, CPU %s %% of one core\n" "" "$main_wake" "$main_cpu"
    echo "$(cat "$work/idle-last.txt") $main_wake $main_cpu" >"$work/alarmwin-$name.txt"
}
alarm_window_section() {
    local lead=12 hold=$((rounds * round_seconds + strace_seconds + 12)) pid="" capture p
    capture=$(winepath -w "$QUORVANT_AUDIO_CAPTURE")
    echo
    echo "== Alarm window: 100 timers and a countdown with its window and the sound \"Glow\", registry mode"
    echo "   From the alarm's second (polled every 1 ms from another process): the window visible, in front"
    echo "   and OK focused (Wine activates the window as it shows, before the program's 100 ms wait and its"
    echo "   move to the front), the end of the alarm's steps (the main thread answers again: after the wait,"
    echo "   the volume, the monitor and the sound's start), the alarm stream's first frames and its first frames"
    echo "   above -50 dBFS as Wine's ALSA sink writes them (the rig's capture, which Wine fills about 4x"
    echo "   faster than real time: the sound engine's start and Wine's audio path, with the file's 105 ms"
    echo "   of leading silence in about a quarter of that; no device's output latency). Then, once the"
    echo "   overdue label counts (60 s on), the idle cost as in the idle table, first with the cursor"
    echo "   where the window opened under it, then with the cursor off the window"
    timeout $((lead + 90 + 2 * hold + 60)) wine "$driver_exe" alarmwindow "$folder" "$lead" "$hold" "$capture" \
        "$folder\\Quorvant.exe" >"$work/alarmwin.txt" 2>/dev/null &
    alarm_driver=$!
    if alarm_window_wait "alarmwin overdue" $((lead + 90)); then
        for p in $(rig_wine_pids "$WINEPREFIX"); do
            tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q 'Quorvant\.exe' && pid=$p
        done
    fi
    if [ -n "$pid" ]; then
        idle_header
        alarm_window_sample "cursor over" "$pid"
        alarm_window_wait "alarmwin cursoraway" "$hold" && alarm_window_sample "cursor away" "$pid"
    fi
    wait "$alarm_driver" 2>/dev/null || true
    tr -d '\r' <"$work/alarmwin.txt" | grep '^RESULT ' >>"$results" || true
    end_programs
    printf "window visible %s ms, in front %s ms, OK focused %s ms, steps done %s ms; stream %s ms, first sound %s ms;\n" \
        "$(cell "alarmwin visible")" "$(cell "alarmwin front")" "$(cell "alarmwin focused")" "$(cell "alarmwin done")" \
        "$(cell "alarmwin stream")" "$(cell "alarmwin audio")"
    echo "overdue label from $(cell "alarmwin overdue") ms"
    grep -h "^RESULT alarmwin.* \(FAILED\|TIMEOUT\)" "$results" | sed "s/^RESULT /  /" || true
    return 0
}
alarm_window_section

echo
echo "== Floating windows: 20 counting timers, main window hidden, registry mode, 0, 10 and 20 windows"
echo "   main thread: CPU of the program's first thread (Wine runs the Windows main thread there) over"
echo "   ${seconds} s from 10 s after the start; memory: private anonymous memory (RssAnon) at the end"
printf "%-10s %16s %14s\n" windows "main thread ms/s" "RssAnon KB"
floating_rows=""
for w in 0 10 20; do
    step 120 "seedfloating $w" seedfloating reg "$folder" 20 "$w"
    pid=$(launch "$quorvant")
    sleep 10
    a=$(awk '{print $1}' "/proc/$pid/task/$pid/schedstat" 2>/dev/null || echo 0)
    sleep "$seconds"
    b=$(awk '{print $1}' "/proc/$pid/task/$pid/schedstat" 2>/dev/null || echo 0)
    rss=$(awk '/^RssAnon/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    wine "$quorvant" -close >/dev/null 2>&1 || true
    wait_end "$pid" 60
    ms=$(awk -v a="$a" -v b="$b" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) / 1e6 / s }')
    printf "%-10s %16s %14s\n" "$w" "$ms" "$rss"
    floating_rows="$floating_rows $w:$ms:$rss"
done
awk -v rows="$floating_rows" 'BEGIN {
    n = split(rows, r, " "); for (i = 1; i <= n; i++) { split(r[i], f, ":"); ms[f[1]] = f[2]; kb[f[1]] = f[3] }
    printf "20 windows: %.2f ms per second on the main thread (%.2f above none; goal under 2 ms: %s)\n",
        ms[20], ms[20] - ms[0], (ms[20] + 0 < 2 ? "met" : sprintf("missed by %.0f %%", 100 * (ms[20] - 2) / 2));
    printf "memory per window: %.0f KB (10 to 20 windows), %.0f KB (none to 20, with the shared pictures and fonts)\n",
        (kb[20] - kb[10]) / 10, (kb[20] - kb[0]) / 20 }'

echo
echo "== Main window: per-second cost on the main thread, 20 and 200 timers (ms; medians of 5 x 100)"
echo "   repaint: the visible list's repaint; title: the per-second caption; tick: both, as the engine"
echo "   does them each second; move: one hot-tracking move to the next item"
listpaint="$root/build/win/tools/bench/quorvant_bench_listpaint.exe"
if timeout 300 wine "$listpaint" 20 200 >"$work/listpaint.txt" 2>/dev/null; then
    printf "%7s %8s %8s %7s %7s %7s\n" timers visible repaint title tick move
    awk '/^RESULT listpaint / { printf "%7s %8s %8s %7s %7s %7s\n", $3, $4, $5, $6, $7, $8 }' "$work/listpaint.txt"
    grep '^RESULT listpaint ' "$work/listpaint.txt" >>"$results"
else
    echo "failed or timed out"
fi
end_programs

echo
echo "== Size (stripped)"
for f in "$quorvant" "$bare"; do
    x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$f"
    printf "%-20s %8d bytes\n" "$(basename "$f")" "$(stat -c %s "$work/stripped.exe")"
done
qsize=$(x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$quorvant" && stat -c %s "$work/stripped.exe")

echo
echo "== Goals: each figure as a ratio to the bare program measured in this run, for the closing note"
# idle-*.txt: switches/s, CPU, CPU + server, sleeps/s (process), sleeps/s (threads), RssAnon KB, threads.
awk -v qh="$(cat "$work/idle-quorvant-hidden.txt" 2>/dev/null)" -v bh="$(cat "$work/idle-bare-hidden.txt" 2>/dev/null)" \
    -v qv="$(cat "$work/idle-quorvant-visible.txt" 2>/dev/null)" -v bv="$(cat "$work/idle-bare-visible.txt" 2>/dev/null)" \
    -v q="$(cell "startup Quorvant.exe")" -v b="$(cell "startup quorvant_bare_window.exe")" \
    -v u100="$(cell "startup reg 100")" -v u10k="$(cell "startup reg 10000")" \
    -v i100="$(cell "startup ini 100")" -v i10k="$(cell "startup ini 10000")" \
    -v rss="$(cell "rss reg 100")" -v gr="$(cell "growth reg")" -v gi="$(cell "growth ini")" '
    function num(v) { return v ~ /^[0-9]+(\.[0-9]+)?$/ }
    function ratio(a, b) { return (num(a) && num(b) && b > 0) ? a / b : "" }
    function x(r) { return num(r) ? sprintf("%.2f×", r) : "not measured" }
    function met(ok, r) { return num(r) || r == "met" ? (ok ? "met" : "missed") : "–" }
    function line(figure, value, goal, verdict) { printf "| %s | %s | %s | %s |\n", figure, value, goal, verdict }
    BEGIN {
        split(qh, h, " "); split(bh, hb, " "); split(qv, v, " "); split(bv, vb, " ");
        print "| figure (ratio to the bare program in the same run) | Quorvant | goal | |";
        print "|---|---|---|---|";
        r = ratio(q, b);
        line("start-up to a painted main window, 100 timers, registry", x(r) (num(r) ? sprintf(" (%.0f vs %.0f ms)", q, b) : ""), "≤ 1.3×", met(r <= 1.3, r));
        r = ratio(u10k, u100);
        line("start-up, 10,000 timers, registry, against 100 timers", x(r) (num(r) ? sprintf(" (%.0f ms)", u10k) : ""), "≤ 1.3×", met(r <= 1.3, r));
        r = ratio(i10k, i100);
        line("start-up, 10,000 timers, Data.ini, against 100 timers", x(r) (num(r) ? sprintf(" (%.0f ms)", i10k) : ""), "≤ 1.3×", met(r <= 1.3, r));
        r = ratio(h[1], hb[1]);
        line("hidden, context switches per second of the process", x(r) (num(r) ? sprintf(" (%.1f vs %.1f)", h[1], hb[1]) : ""), "≤ bare + 1", met(h[1] <= hb[1] + 1, r));
        r = ratio(h[2], hb[2]);
        line("hidden, CPU", x(r) (num(r) ? sprintf(" (%.3f %% vs %.3f %%)", h[2], hb[2]) : ""), "≤ 1.2×", met(r <= 1.2, r));
        r = ratio(v[1], vb[1]);
        line("visible, context switches per second", x(r) (num(r) ? sprintf(" (%.1f vs %.1f)", v[1], vb[1]) : ""), "≤ 1.5×", met(r <= 1.5, r));
        r = ratio(v[2], vb[2]);
        line("visible, CPU", x(r) (num(r) ? sprintf(" (%.3f %% vs %.3f %%)", v[2], vb[2]) : ""), "≤ 1.5×", met(r <= 1.5, r));
        r = ratio(rss, vb[6]);
        line("private memory (RssAnon), 100 timers", num(rss) ? sprintf("%.1f MB (%s)", rss / 1024, x(r)) : "not measured", "≤ 9 MB", met(rss / 1024 <= 9, num(rss) ? rss : ""));
        g = (num(gr) ? sprintf("%.2f", gr) : "–") " / " (num(gi) ? sprintf("%.2f", gi) : "–") " KB";
        line("… growth per timer, registry / Data.ini", g, "≤ 0.4 KB", (num(gr) && num(gi)) ? met(gr <= 0.4 && gi <= 0.4, "met") : "–");
        printf "\nthe bare program: hidden %.1f switches/s, %.3f %% CPU; visible %.1f switches/s, %.3f %% CPU; RssAnon %s KB\n",
            hb[1], hb[2], vb[1], vb[2], vb[6];
        printf "with the wineserver: hidden %.3f %% vs %.3f %%, visible %.3f %% vs %.3f %% (program + server); sleeps/s of the process: hidden %s vs %s, visible %s vs %s; threads: hidden %s vs %s\n",
            h[3], hb[3], v[3], vb[3], h[4], hb[4], v[4], vb[4], h[7], hb[7];
    }'
echo
echo "== What Wine charges any program: the bare program doing one thing Quorvant.exe does, against the plain"
echo "   bare program, both measured in this run; Quorvant.exe's figure for the same thing beside them"
awk -v b="$(cell "startup quorvant_bare_window.exe")" -v q="$(cell "startup Quorvant.exe")" \
    -v r100="$(cell "startup bare registry 100")" -v r10k="$(cell "startup bare registry 10000")" \
    -v u100="$(cell "startup reg 100")" -v u10k="$(cell "startup reg 10000")" \
    -v imp="$(cell "startup bare imports")" \
    -v mp="$(cell "rss bare plain")" -v m0="$(cell "rss bare threads 0")" \
    -v m1="$(cell "rss bare threads 1")" -v m2="$(cell "rss bare threads 2")" -v qrss="$(cell "rss reg 100")" \
    -v qv="$(cat "$work/idle-quorvant-visible.txt" 2>/dev/null)" -v bv="$(cat "$work/idle-bare-visible.txt" 2>/dev/null)" \
    -v tv="$(cat "$work/idle-wine-title.txt" 2>/dev/null)" -v mv="$(cat "$work/idle-wine-menu.txt" 2>/dev/null)" '
    function num(v) { return v ~ /^-?[0-9]+(\.[0-9]+)?$/ }
    # A cell: the figure with its unit, or what the step said ("failed", "timeout"), or "–".
    function f(v, fmt) { return num(v) ? sprintf(fmt, v) : (v == "" || v == "-" ? "–" : v) }
    function x(a, b) { return (num(a) && num(b) && b > 0) ? sprintf("%.2f×", a / b) : "–" }
    function line(what, variant, plain, ratio, quorvant) { printf "| %s | %s | %s | %s | %s |\n", what, variant, plain, ratio, quorvant }
    BEGIN {
        split(qv, v, " "); split(bv, vb, " "); split(tv, t, " "); split(mv, m, " ");
        print "| the bare program, and what it does more | variant | plain bare | ratio | Quorvant.exe |";
        print "|---|---|---|---|---|";
        line("start-up, reads 100 list values from the registry first", f(r100, "%.0f ms"), f(b, "%.0f ms"), x(r100, b),
             f(u100, "%.0f ms") " (100 timers, " x(u100, b) ")");
        line("start-up, reads 10,000 list values", f(r10k, "%.0f ms"), f(b, "%.0f ms"), x(r10k, b),
             f(u10k, "%.0f ms") " (10,000 timers, " x(u10k, b) ")");
        line("… 10,000 values against 100", x(r10k, r100), "", "", x(u10k, u100) " (the goal row, ≤ 1.3×)");
        pv = (num(r10k) && num(r100)) ? (r10k - r100) * 1000 / 9900 : "";
        pq = (num(u10k) && num(u100)) ? (u10k - u100) * 1000 / 9900 : "";
        line("… each value read the plain way (one thread)", f(pv, "%.0f µs"), "", "", f(pq, "%.0f µs") " per timer");
        line("start-up with Quorvant.exe'"'"'s imports and manifest", f(imp, "%.0f ms"), f(b, "%.0f ms"), x(imp, b),
             f(q, "%.0f ms") " (" x(q, b) ", the goal row, ≤ 1.3×)");
        qt = num(v[7]) ? v[7] " threads, " : "";
        line("private memory (RssAnon), shown, 1 more thread waiting", f(m1, "%d KB"), f(mp, "%d KB"), x(m1, mp),
             qt f(qrss, "%d KB") " (100 timers, " x(qrss, mp) ")");
        line("… 2 more threads waiting", f(m2, "%d KB"), f(mp, "%d KB"), x(m2, mp), "");
        pt = (num(m1) && num(m2) && num(m0)) ? ((m1 - m0) + (m2 - m0) / 2) / 2 : "";
        line("… each thread (against 0 more, " f(m0, "%d KB") ")", f(pt, "%.0f KB"), "", "",
             (num(pt) && num(v[7]) ? sprintf("%d thread%s beyond the main one: %.0f KB", v[7] - 1, (v[7] == 2 ? "" : "s"), (v[7] - 1) * pt) : ""));
        line("visible idle CPU, the time in the title each second", f(t[2], "%.3f %%"), f(vb[2], "%.3f %%"), x(t[2], vb[2]),
             f(v[2], "%.3f %%") " (" x(v[2], vb[2]) ", the goal row, ≤ 1.5×)");
        line("… context switches per second", f(t[1], "%.1f"), f(vb[1], "%.1f"), x(t[1], vb[1]), f(v[1], "%.1f") " (" x(v[1], vb[1]) ")");
        line("visible idle CPU, title and a menu bar of four items", f(m[2], "%.3f %%"), f(vb[2], "%.3f %%"), x(m[2], vb[2]),
             f(v[2], "%.3f %%"));
        line("… context switches per second", f(m[1], "%.1f"), f(vb[1], "%.1f"), x(m[1], vb[1]), f(v[1], "%.1f"));
    }'
dll_list=$(dlls_of "$quorvant" | tr '\n' ' ')
echo
echo "imports of Quorvant.exe, and of the bare program's build with them: ${dll_list:-none read}"
[ -n "$imports_note" ] && echo "$imports_note"
for n in "startup bare imports" "startup bare registry 100" "startup bare registry 10000" "seedbare 100" "seedbare 10000" \
    "rss bare plain" "rss bare threads 0" "rss bare threads 1" "rss bare threads 2" "idle title" "idle menu"; do
    why "$n"
done
echo
echo "== Other goals"
awk -v ticks="$ticks" \
    -v rr="$(cell "refresh reg 10000")" -v ri="$(cell "refresh ini 10000")" \
    -v sr="$(cell "save reg 10000")" -v si="$(cell "save ini 10000")" -v size="$qsize" \
    -v ar="$(cell "alarm reg 100" max)" -v sg="$(cell "signal reg 100" max)" \
    -v lp20="$(awk '/^RESULT listpaint 20 / { print $5 }' "$results")" \
    -v lp200="$(awk '/^RESULT listpaint 200 / { print $5 }' "$results")" '
    function num(v) { return v ~ /^[0-9]+(\.[0-9]+)?$/ }
    function verdict(v, limit) { if (!num(v)) return "not measured";
        return (v + 0 <= limit ? "met" : sprintf("missed by %.0f %%", 100 * (v - limit) / limit)) }
    function row(goal, v, limit, unit) { printf "%-58s %12s %s  %s\n", goal, v, unit, verdict(v, limit) }
    BEGIN {
        m = ticks; sub(/.*max /, "", m); sub(/ ms.*/, "", m); if (ticks !~ /max/) m = "";
        row("ticks within 10 ms after the boundary (max)", m, 10, "ms");
        printf "%-58s %12s ms, its firing ended after %s ms (max)\n", "alarm timer signalled after its second, 100 timers (max)", sg, ar;
        row("RefreshTimers, 10,000 timers, registry mode, under 50 ms", rr, 50, "ms");
        row("RefreshTimers, 10,000 timers, INI mode, under 50 ms", ri, 50, "ms");
        row("exit save, 10,000 timers, registry mode, under 200 ms", sr, 200, "ms");
        row("exit save, 10,000 timers, INI mode, under 200 ms", si, 200, "ms");
        row("Quorvant.exe stripped, at most 1.2 MB (limit 2 MB)", sprintf("%.2f", size / 1048576), 1.2, "MB");
        row("list repaint per second, 20 timers, under 2 ms", lp20, 2, "ms");
        row("list repaint per second, 200 timers, under 2 ms", lp200, 2, "ms");
    }'
alarm_window_goals() {
    # alarmwin-*.txt: the idle fields (switches/s, CPU, CPU + server, sleeps/s of the process and its
    # threads, RssAnon, threads), then the main thread's sleeps/s and CPU.
    awk -v focused="$(cell "alarmwin focused")" -v visible="$(cell "alarmwin visible")" -v done="$(cell "alarmwin done")" \
        -v over="$(cat "$work/alarmwin-cursor over.txt" 2>/dev/null)" -v away="$(cat "$work/alarmwin-cursor away.txt" 2>/dev/null)" \
        -v hidden="$(cat "$work/idle-quorvant-hidden.txt" 2>/dev/null)" '
    function num(v) { return v ~ /^[0-9]+(\.[0-9]+)?$/ }
    function verdict(v, limit) { if (!num(v)) return "not measured";
        return (v + 0 <= limit ? "met" : sprintf("missed by %.0f %%", 100 * (v - limit) / limit)) }
    function row(goal, v, limit, unit) { printf "%-58s %12s %s  %s\n", goal, v, unit, verdict(v, limit) }
    BEGIN {
        split(over, o, " "); split(away, a, " "); split(hidden, h, " ");
        row("alarm window visible, at most the 100 ms wait + 50 ms", visible, 150, "ms");
        printf "%-58s %12s ms\n", "  in front with OK focused", focused;
        printf "%-58s %12s ms\n", "  all steps done (after the wait), the sound started", done;
        row("sleeps of the process, alarm window open, cursor off it, about 1/s", a[4], 2, "/s");
        printf "%-58s %12s /s\n", "  the cursor over the window (Wine polls TME_LEAVE)", o[4];
        printf "%-58s %12s /s\n", "  the same program, window hidden", h[4];
        printf "%-58s %12s /s\n", "  context switches, cursor off / over / window hidden", a[1] " / " o[1] " / " h[1];
        printf "%-58s %12s /s, %s %% CPU\n", "  main thread, cursor off / over", a[8] " / " o[8], a[9] " / " o[9];
    }'
}
alarm_window_goals
echo
echo "Benchmark took $(( $(date +%s) - started )) s"
