#!/usr/bin/env bash
# Builds everything and runs every test: the native build of the portable code with sanitizers,
# a short run of the fuzz targets, then the Windows build, whose tests run under Wine on a pool of
# throwaway rigs (each its own prefix, wineserver and headless X server), several tests at a time.
#
#   QUORVANT_FUZZ_SECONDS   seconds per fuzz target (default 15; 0 skips fuzzing)
#   QUORVANT_JOBS           parallel build jobs (default: all cores)
#   QUORVANT_RIGS           rigs in the pool, so Windows tests at a time (default: half the cores, 1 to 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QUORVANT_JOBS:-$(nproc)}
fuzz_seconds=${QUORVANT_FUZZ_SECONDS:-15}
rigs=${QUORVANT_RIGS:-$(( $(nproc) / 2 ))}
[ "$rigs" -ge 1 ] || rigs=1
[ "$rigs" -le 8 ] || rigs=8

tools/deps.sh

# The rigs boot while the builds run.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-rig.XXXXXX")
cleanup() {
    for ((i = 0; i < rigs; i++)); do tools/rig/stop.sh "$scratch/rig-$i" || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
rig_pids=()
for ((i = 0; i < rigs; i++)); do
    tools/rig/start.sh "$scratch/rig-$i" >"$scratch/start-$i.log" 2>&1 &
    rig_pids+=($!)
done

echo "== host build"
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"

# The native tests and the fuzzing run beside the Windows build; their output follows it.
native() {
    echo "== host tests"
    ctest --preset host -j "$jobs"
    [ "$fuzz_seconds" != 0 ] || return 0
    echo "== fuzzing, ${fuzz_seconds} s per target, the targets side by side"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    local f pids=() failed=0
    for f in build/fuzz/tests/fuzz/fuzz_*; do
        [ -x "$f" ] || continue
        local name corpus seeds
        name=$(basename "$f")
        corpus="$scratch/corpus-$name"
        mkdir -p "$corpus"
        seeds="tests/fuzz/seeds/$name"
        [ -d "$seeds" ] || seeds=
        # shellcheck disable=SC2086
        "$f" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" $seeds >"$scratch/fuzz-$name.log" 2>&1 &
        pids+=($!)
    done
    for f in "${pids[@]}"; do wait "$f" || failed=1; done
    for f in "$scratch"/fuzz-*.log; do
        echo "-- $(basename "$f" .log | sed 's/^fuzz-//')"
        tail -n 2 "$f"
    done
    return "$failed"
}
native >"$scratch/native.log" 2>&1 &
native_pid=$!

echo "== Windows build"
cmake --preset win >/dev/null
cmake --build --preset win -j "$jobs"

native_status=0
wait "$native_pid" || native_status=$?
cat "$scratch/native.log"
[ "$native_status" = 0 ] || { echo "The host tests or the fuzzing failed" >&2; exit 1; }

echo "== Windows tests under Wine, $rigs at a time"
for ((i = 0; i < rigs; i++)); do
    wait "${rig_pids[$i]}" || { cat "$scratch/start-$i.log" >&2; exit 1; }
done
# One slot per rig: ctest runs a Windows test only on a rig no other test holds (tools/rig/in-rig.sh).
{
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"rigs": ['
    for ((i = 0; i < rigs; i++)); do printf '%s{"id": "%d", "slots": 1}' "$([ "$i" = 0 ] || echo ,)" "$i"; done
    printf ']}]}\n'
} >"$scratch/rigs.json"
export QUORVANT_RIG_POOL=$scratch
# A GUI test under Wine that fails once is run again (a busy virtual desktop can drop an input),
# and the run names it; a fault that fails twice still fails the run. A crash fails it at once,
# even when the retry passed: Wine's report in the output of any attempt names it.
status=0
ctest --preset win -j "$rigs" --resource-spec-file "$scratch/rigs.json" --repeat until-pass:2 2>&1 |
    tee "$scratch/ctest.txt" || status=$?
if ! tools/rig/crashes.sh build/win/Testing/Temporary/LastTest.log "$scratch/ctest.txt"; then
    echo "A Windows test crashed (the whole output: build/win/Testing/Temporary/LastTest.log)" >&2
    status=1
fi
tools/rig/retries.sh build/win/Testing/Temporary/LastTest.log || true

echo "== Release files"
for f in build/win/bin/Quorvant.exe build/win/bin/KxBringWindow.exe build/win/release/QuorvantPortable.exe \
         build/win/release/Quorvant-*-setup.exe build/win/release/Quorvant-*-portable.zip; do
    printf '%10d bytes  %s\n' "$(stat -c %s "$f")" "${f#build/win/}"
done
exit "$status"
