#!/usr/bin/env bash
# Builds everything and runs every test: the native build of the portable code with sanitizers,
# a short run of the fuzz targets, then the Windows build, whose tests run under Wine in a
# throwaway prefix on a headless X server.
#
#   QV_FUZZ_SECONDS   seconds per fuzz target (default 15; 0 skips fuzzing)
#   QV_JOBS           parallel build jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QV_JOBS:-$(nproc)}
fuzz_seconds=${QV_FUZZ_SECONDS:-15}

tools/deps.sh

# The rig boots while the builds run.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-rig.XXXXXX")
cleanup() { tools/rig/stop.sh "$scratch" || true; rm -rf "$scratch"; }
trap cleanup EXIT
tools/rig/start.sh "$scratch" >"$scratch/start.log" 2>&1 &
rig_pid=$!

echo "== host build and tests"
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
ctest --preset host -j "$jobs"

if [ "$fuzz_seconds" != 0 ]; then
    echo "== fuzzing, ${fuzz_seconds} s per target"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    for f in build/fuzz/tests/fuzz/fuzz_*; do
        [ -x "$f" ] || continue
        corpus="$scratch/corpus-$(basename "$f")"
        mkdir -p "$corpus"
        seeds="tests/fuzz/seeds/$(basename "$f")"
        [ -d "$seeds" ] || seeds=
        echo "-- $(basename "$f")"
        "$f" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" $seeds 2>&1 | tail -n 2
    done
fi

echo "== Windows build"
cmake --preset win >/dev/null
cmake --build --preset win -j "$jobs"

echo "== Windows tests under Wine"
wait "$rig_pid" || { cat "$scratch/start.log" >&2; exit 1; }
# shellcheck disable=SC1091
. "$scratch/env"
# A GUI test under Wine that fails once is run again (a busy virtual desktop can drop an input);
# a fault that fails twice still fails the run. A crash fails it at once, even when the retry
# passed: Wine's report in the output of any attempt names it.
status=0
ctest --preset win --repeat until-pass:2 2>&1 | tee "$scratch/ctest.txt" || status=$?
if ! tools/rig/crashes.sh build/win/Testing/Temporary/LastTest.log "$scratch/ctest.txt"; then
    echo "A Windows test crashed (the whole output: build/win/Testing/Temporary/LastTest.log)" >&2
    status=1
fi

echo "== Release files"
for f in build/win/bin/Quorvant.exe build/win/bin/KxBringWindow.exe build/win/release/QuorvantPortable.exe \
         build/win/release/Quorvant-*-setup.exe build/win/release/Quorvant-*-portable.zip; do
    printf '%10d bytes  %s\n' "$(stat -c %s "$f")" "${f#build/win/}"
done
exit "$status"
