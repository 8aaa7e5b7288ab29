#!/usr/bin/env bash
# Builds Quorvant.exe and starts it under Wine. On a machine with a display it runs there, in the
# prefix $WINEPREFIX (default ~/.wine-quorvant). Without a display it runs on a headless X server,
# and after QV_RUN_SECONDS (default 10) saves a screenshot of the screen to build/screenshot.png,
# then ends the program and removes its rig. Extra arguments are passed to Quorvant.exe.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/deps.sh
cmake --preset win >/dev/null
cmake --build --preset win -j "${QV_JOBS:-$(nproc)}" --target quorvant_bundle
exe="$root/build/win/bin/Quorvant.exe"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-quorvant} WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
    exec wine "$exe" "$@"
fi

# A throwaway rig in a temporary folder: it, its prefix and every process it started go at the end.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-run.XXXXXX")
shot="$root/build/screenshot.png"
cleanup() { tools/rig/stop.sh "$scratch" || true; rm -rf "$scratch"; }
trap cleanup EXIT
tools/rig/start.sh "$scratch"
# shellcheck disable=SC1091
. "$scratch/env"
echo "No display: running on the headless X server $DISPLAY"
wine "$exe" "$@" &
program=$!
sleep "${QV_RUN_SECONDS:-10}"
import -window root "$shot"
echo "Screenshot of the screen: $shot"
wine "$exe" -close >/dev/null 2>&1 || true
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
