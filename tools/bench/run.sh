#!/usr/bin/env bash
# Figures for the real Quorvant.exe under Wine, against a bare Win32 program built the same way that
# ticks once a second, measured in the same run in a rig of the benchmark's own (its own X server,
# prefix and wineserver, so the server's work is the measured program's): idle wake-ups and CPU
# with 100 enabled timers and the window hidden, the ticks' distance from the second boundary
# with it shown, and, in registry and INI mode at 100 to 100,000 timers, RefreshTimers, the exit save, start-up to
# a painted window, -close to the end of the process, and alarms from their second to the end of
# their firing on the program's main thread; the main thread's time per second and the memory with
# floating windows open; the private memory at 100 and 10,000 timers; then the stripped sizes. Only processes it started
# are measured, each by its PID. It prints tables and the design's goals beside them; a run that
# fails or times out says so in its cell. Takes about 8 minutes; the rig is removed at the end.
#
#   tools/bench/run.sh
#   QUORVANT_BENCH_SECONDS   length of the idle CPU sample (default 20; wake-ups: half of it)
#   QUORVANT_BENCH_SIZES     timer counts of the scaling table (default "100 1000 10000 100000")
#   QUORVANT_JOBS            parallel build jobs (default 6)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
seconds=${QUORVANT_BENCH_SECONDS:-20}
sizes=${QUORVANT_BENCH_SIZES:-100 1000 10000 100000}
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
folder=$(winepath -w "$work/program")
driver_exe="$root/build/win/tools/bench/quorvant_bench_driver.exe"

# Ends what a timed-out step left running: programs of this rig's prefix other than Wine's own
# services (which the next step needs).
end_programs() {
    local p
    for p in $(rig_wine_pids "$WINEPREFIX"); do
        tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -qiE 'Quorvant\.exe|quorvant_bench|quorvant_bare' && kill -KILL "$p" 2>/dev/null
    done
    sleep 0.5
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
why() { grep -h "^RESULT $1 \(FAILED\|TIMEOUT\)" "$results" | head -n 1 | sed "s/^RESULT $1 /  $1: /"; }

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
# The rig's Wine processes other than the program and the server: services, the desktop.
others() { rig_wine_pids "$WINEPREFIX" | grep -vxF -e "$server" ${1:+-e "$1"} | tr '\n' ' '; }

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

# Idle figures of one process (PID, or "" for the prefix alone), sampled $seconds: CPU of the
# program, the wineserver and the rest of the prefix; then wake-ups of the program and the server
# over half as long under strace.
idle_row() {
    local label=$1 pid=$2 a b ws="" wp="" half=$((seconds / 2))
    local o
    o=$(others "$pid" || true) # none besides the server: grep finds nothing
    if [ -n "$cg" ]; then
        # Each process into its group (a desktop the program started goes with the others).
        [ -n "$pid" ] && { echo "$pid" >"$cg/program/cgroup.procs"; } 2>/dev/null || true
        { echo "$server" >"$cg/server/cgroup.procs"; } 2>/dev/null || true
        for p in $o; do { echo "$p" >"$cg/others/cgroup.procs"; } 2>/dev/null || true; done
        usage() { echo "$(cat "$cg/program/cpuacct.usage") $(cat "$cg/server/cpuacct.usage") $(cat "$cg/others/cpuacct.usage")"; }
        a=$(usage)
        sleep "$seconds"
        b=$(usage)
    else
        # shellcheck disable=SC2086
        for p in $o; do echo "$p $(cpu_ns "$p")"; done >"$work/others-a.txt"
        a="$( [ -n "$pid" ] && cpu_ns "$pid" || echo 0) $(cpu_ns "$server") 0"
        sleep "$seconds"
        # shellcheck disable=SC2086
        for p in $o; do [ -d "/proc/$p" ] && echo "$p $(cpu_ns "$p")"; done >"$work/others-b.txt"
        # The rest of the prefix: processes there at both ends (one that ended took its count along).
        b="$( [ -n "$pid" ] && cpu_ns "$pid" || echo 0) $(cpu_ns "$server") $(awk 'NR == FNR { a[$1] = $2; next }
            ($1 in a) { s += $2 - a[$1] } END { printf "%.0f", s }' "$work/others-a.txt" "$work/others-b.txt")"
    fi
    local args=(-p "$server")
    timeout "$half" strace -f -ttt -T -qq "${args[@]}" -o "$work/strace-server.txt" 2>/dev/null &
    local sserver=$!
    if [ -n "$pid" ]; then
        args=()
        for t in /proc/"$pid"/task/*; do args+=(-p "${t##*/}"); done
        timeout "$half" strace -f -ttt -T -qq "${args[@]}" -o "$work/strace-program.txt" 2>/dev/null || true
        wp=$(wakeups_of "$work/strace-program.txt" "$half")
    fi
    wait "$sserver" 2>/dev/null || true
    ws=$(wakeups_of "$work/strace-server.txt" "$half")
    awk -v l="$label" -v s="$seconds" -v a="$a" -v b="$b" -v wp="$wp" -v ws="$ws" -v has="$pid" \
        -v base="$(cat "$work/idle-base.txt" 2>/dev/null || echo 0)" 'BEGIN {
        split(a, x, " "); split(b, y, " "); split(wp, p, " "); split(ws, q, " ");
        prog = 100 * (y[1] - x[1]) / 1e9 / s; srv = 100 * (y[2] - x[2]) / 1e9 / s; oth = 100 * (y[3] - x[3]) / 1e9 / s;
        extra = srv - base; if (extra < 0) extra = 0;
        if (has == "") {
            printf "%-14s %8s %8s %8s %8s %8s %10s %10s %8s\n", l, "-", "-", "-", sprintf("%.3f", srv), sprintf("%.3f", oth), "-", "-", q[1];
            printf "%.3f\n", srv > "/dev/stderr"
        } else {
            printf "%-14s %8.2f %8.2f %8.3f %8.3f %8.3f %10.3f %10.3f %8s\n", l, p[1], p[2], prog, srv, oth, prog + srv, prog + extra, q[1];
            printf "%s %.3f\n", p[1], prog + extra > "/dev/stderr"
        } }' 2>"$work/idle-last.txt"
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
echo
echo "== Idle: 100 enabled timers, window hidden, registry mode, logging off"
echo "   CPU over ${seconds} s and wake-ups over $((seconds / 2)) s (strace), from 10 s after the start (past the"
echo "   duplicate checks at 2 s and 7 s); CPU in % of one core ($([ -n "$cg" ] && echo "cgroup accounting" || echo "live threads")). The wineserver serves only this rig;"
echo "   \"over alone\" counts only the server time above the prefix with nothing started; others: the"
echo "   prefix's own Wine processes (services, the desktop with the tray)"
printf "%-14s %8s %8s %8s %8s %8s %10s %10s %8s\n" "" "wake/s" "thread" "CPU" "CPU" "CPU" "CPU prog." "CPU prog." "server"
printf "%-14s %8s %8s %8s %8s %8s %10s %10s %8s\n" "" "process" "wake/s" "program" "server" "others" "+ server" "+ server" "wake/s"
printf "%-14s %8s %8s %8s %8s %8s %10s %10s %8s\n" "" "" "" "" "" "" "" "over alone" ""
step 120 seed seed reg "$folder" 100 hidden
sleep 3
idle_row "prefix alone" ""
cp "$work/idle-last.txt" "$work/idle-base.txt"
pid=$(launch "$bare" hidden)
sleep 10
idle_row "bare, ticking" "$pid"
cp "$work/idle-last.txt" "$work/idle-bare.txt"
kill "$pid" 2>/dev/null || true
wait_end "$pid"
pid=$(launch "$quorvant")
sleep 10
idle_row "Quorvant.exe" "$pid"
cp "$work/idle-last.txt" "$work/idle-quorvant.txt"
wine "$quorvant" -close >/dev/null 2>&1 || true
wait_end "$pid" 60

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

echo
echo "== Scaling: registry and INI mode (medians in ms; max in brackets)"
echo "   refresh: RefreshTimers after one line changed (sort, save, arm), in the driver's process with the"
echo "   program's store; save: the list's save after one line changed (the exit save); start-up: launch to"
echo "   a painted window; close: -close to the end of the process; alarm: from its second to the end of its"
echo "   firing on the main thread (3 alarms); signal: the alarm timer's signal after the second"
printf "%-5s %7s %16s %16s %10s %7s %9s %16s %7s\n" mode timers refresh save start-up ratio close alarm signal
for mode in reg ini; do
    args=()
    [ "$mode" = ini ] && args=(-PORTABLE)
    for n in $sizes; do
        runs=10
        [ "$n" -ge 10000 ] && runs=5
        [ "$n" -ge 100000 ] && runs=2
        step 300 "refresh $mode $n" refresh "$mode" "$folder" "$n" "$runs"
        starts=3
        [ "$n" -ge 100000 ] && starts=1
        step 120 "seed $mode $n" seed "$mode" "$folder" "$n" visible
        # The driver names its lines by program; these go by mode and size.
        rename="s/^RESULT (startup|close) Quorvant.exe /RESULT \\1 $mode $n /"
        step 300 "startup $mode $n" startup "$starts" "$folder\\Quorvant.exe" "${args[@]}"
        rename=""
        # Alarms after the program is up, and apart by more than a firing takes.
        up=$(cell "startup $mode $n")
        refresh=$(cell "refresh $mode $n")
        case "$up" in -|failed|timeout) up=30000 ;; esac
        case "$refresh" in -|failed|timeout) refresh=2000 ;; esac
        lead=$(awk -v u="$up" 'BEGIN { printf "%d", u / 1000 * 1.5 + 5 }')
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
    sleep "$seconds"
    b=$(main_thread_ns "$pid")
    t1=$(date +%s%N)
    idle_row "$name" "$pid"
    main_cpu=$(awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.3f", 100 * (b - a) / (t1 - t0) }')
    grep "^$pid " "$work/strace-program.txt" >"$work/strace-main.txt" 2>/dev/null || true
    main_wake=$(wakeups_of "$work/strace-main.txt" "$((seconds / 2))" | cut -d' ' -f1)
    printf "%-14s main thread: %s wake-ups/s, CPU %s %% of one core\n" "" "$main_wake" "$main_cpu"
    echo "$(cat "$work/idle-last.txt") $main_wake $main_cpu" >"$work/alarmwin-$name.txt"
}
alarm_window_section() {
    local lead=12 hold=$((seconds * 2 + seconds / 2 + 10)) pid="" capture p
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
        printf "%-14s %8s %8s %8s %8s %8s %10s %10s %8s\n" "" "wake/s" "thread" "CPU" "CPU" "CPU" "CPU prog." "CPU prog." "server"
        printf "%-14s %8s %8s %8s %8s %8s %10s %10s %8s\n" "" "process" "wake/s" "program" "server" "others" "+ server" "+ server" "wake/s"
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
echo "== Memory: private anonymous memory (RssAnon, KB) 10 s after the start, window shown and hidden"
echo "   (Wine gives every thread, and the last one that ended, about 1 MB of stack it has touched)"
printf "%-5s %7s %10s %10s\n" mode timers shown hidden
for mode in reg ini; do
    margs=()
    [ "$mode" = ini ] && margs=(-PORTABLE)
    for n in 100 10000; do
        kbs=()
        for show in visible hidden; do
            step 120 "seed $mode $n" seed "$mode" "$folder" "$n" "$show"
            pid=$(launch "$quorvant" "${margs[@]}")
            sleep 10
            kb=$(awk '/^RssAnon/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            wine "$quorvant" "${margs[@]}" -close >/dev/null 2>&1 || true
            wait_end "$pid" 60
            echo "RESULT memory $mode $n $show ${kb:-failed}" >>"$results"
            kbs+=("${kb:--}")
        done
        printf "%-5s %7s %10s %10s\n" "$mode" "$n" "${kbs[@]}"
    done
done
memory() { awk -v k="$1 $2 $3" '$1 == "RESULT" && $2 == "memory" && $3 " " $4 " " $5 == k { print $6 }' "$results"; }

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
echo "== Goals"
awk -v idle="$(cat "$work/idle-quorvant.txt" 2>/dev/null)" -v bare="$(cat "$work/idle-bare.txt" 2>/dev/null)" -v ticks="$ticks" \
    -v rr="$(cell "refresh reg 10000")" -v ri="$(cell "refresh ini 10000")" \
    -v sr="$(cell "save reg 10000")" -v si="$(cell "save ini 10000")" \
    -v q="$(cell "startup Quorvant.exe")" -v b="$(cell "startup quorvant_bare_window.exe")" \
    -v u100="$(cell "startup reg 100")" -v u10k="$(cell "startup reg 10000")" \
    -v i100="$(cell "startup ini 100")" -v i10k="$(cell "startup ini 10000")" -v size="$qsize" \
    -v lp20="$(awk '/^RESULT listpaint 20 / { print $5 }' "$results")" \
    -v lp200="$(awk '/^RESULT listpaint 200 / { print $5 }' "$results")" \
    -v mr="$(memory reg 100 visible)" -v mr10k="$(memory reg 10000 visible)" \
    -v mi="$(memory ini 100 visible)" -v mi10k="$(memory ini 10000 visible)" '
    function num(v) { return v ~ /^[0-9]+(\.[0-9]+)?$/ }
    function ratio(a, b) { return (num(a) && num(b) && b > 0) ? sprintf("%.2f", a / b) : "-" }
    function verdict(v, limit) { if (!num(v)) return "not measured";
        return (v + 0 <= limit ? "met" : sprintf("missed by %.0f %%", 100 * (v - limit) / limit)) }
    function row(goal, v, limit, unit) { printf "%-58s %12s %s  %s\n", goal, v, unit, verdict(v, limit) }
    BEGIN {
        split(idle, f, " "); split(bare, g, " ");
        row("idle wake-ups of the process, at most 2/s (aim 1)", f[1], 2, "/s");
        printf "%-58s %12s /s\n", "  the bare program", g[1];
        row("idle CPU, program + its wineserver time, under 0.1 %", f[2], 0.1, "%");
        printf "%-58s %12s %%\n", "  the bare program", g[2];
        m = ticks; sub(/.*max /, "", m); sub(/ ms.*/, "", m); if (ticks !~ /max/) m = "";
        row("ticks within 10 ms after the boundary (max)", m, 10, "ms");
        row("RefreshTimers, 10,000 timers, registry mode, under 50 ms", rr, 50, "ms");
        row("RefreshTimers, 10,000 timers, INI mode, under 50 ms", ri, 50, "ms");
        row("exit save, 10,000 timers, registry mode, under 200 ms", sr, 200, "ms");
        row("exit save, 10,000 timers, INI mode, under 200 ms", si, 200, "ms");
        row("start-up within 1.5x the bare program (aim 1.3x)", ratio(q, b), 1.5, "x");
        printf "%-58s %12s ms, bare %s ms\n", "  Quorvant.exe, 100 timers", q, b;
        row("start-up, 10,000 timers, at most 1.5x 100 timers, registry", ratio(u10k, u100), 1.5, "x");
        row("start-up, 10,000 timers, at most 1.5x 100 timers, INI", ratio(i10k, i100), 1.5, "x");
        row("Quorvant.exe stripped, at most 1.2 MB (limit 2 MB)", sprintf("%.2f", size / 1048576), 1.2, "MB");
        row("list repaint per second, 20 timers, under 2 ms", lp20, 2, "ms");
        row("list repaint per second, 200 timers, under 2 ms", lp200, 2, "ms");
        row("private memory (RssAnon), 100 timers, window shown, 9 MB", num(mr) ? sprintf("%.1f", mr / 1024) : "-", 9, "MB");
        row("  growth per timer to 10,000, registry, at most 0.4 KB",
            num(mr) && num(mr10k) ? sprintf("%.2f", (mr10k - mr) / 9900) : "-", 0.4, "KB");
        row("  growth per timer to 10,000, Data.ini, at most 0.4 KB",
            num(mi) && num(mi10k) ? sprintf("%.2f", (mi10k - mi) / 9900) : "-", 0.4, "KB");
    }'
alarm_window_goals() {
    # alarmwin-*.txt: process wake/s, program + server CPU, main-thread wake/s, main-thread CPU.
    awk -v focused="$(cell "alarmwin focused")" -v visible="$(cell "alarmwin visible")" -v done="$(cell "alarmwin done")" \
        -v over="$(cat "$work/alarmwin-cursor over.txt" 2>/dev/null)" -v away="$(cat "$work/alarmwin-cursor away.txt" 2>/dev/null)" \
        -v hidden="$(cat "$work/idle-quorvant.txt" 2>/dev/null)" '
    function num(v) { return v ~ /^[0-9]+(\.[0-9]+)?$/ }
    function verdict(v, limit) { if (!num(v)) return "not measured";
        return (v + 0 <= limit ? "met" : sprintf("missed by %.0f %%", 100 * (v - limit) / limit)) }
    function row(goal, v, limit, unit) { printf "%-58s %12s %s  %s\n", goal, v, unit, verdict(v, limit) }
    BEGIN {
        split(over, o, " "); split(away, a, " "); split(hidden, h, " ");
        row("alarm window visible, at most the 100 ms wait + 50 ms", visible, 150, "ms");
        printf "%-58s %12s ms\n", "  in front with OK focused", focused;
        printf "%-58s %12s ms\n", "  all steps done (after the wait), the sound started", done;
        row("wake-ups, alarm window open, cursor off it, about 1/s", a[1], 2, "/s");
        printf "%-58s %12s /s\n", "  the cursor over the window (Wine polls TME_LEAVE)", o[1];
        printf "%-58s %12s /s\n", "  the same program, window hidden", h[1];
        printf "%-58s %12s /s, %s %% CPU\n", "  main thread, cursor off / over", a[3] " / " o[3], a[4] " / " o[4];
    }'
}
alarm_window_goals
echo
echo "Benchmark took $(( $(date +%s) - started )) s"
