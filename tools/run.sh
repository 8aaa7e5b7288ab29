#!/usr/bin/env bash
# Builds the program folder as users get it (build/win/bin: Quorvant.exe, KxBringWindow.exe, the
# audio plug-ins, Langs\ and Sounds\, the files the portable zip holds) and starts Quorvant.exe
# there under Wine. On a machine with a display it runs there, in the prefix $WINEPREFIX (default
# ~/.wine-quorvant). Without a display it runs on a headless X server, and after
# QUORVANT_RUN_SECONDS (default 10) saves a screenshot of the screen to build/screenshot.png, then
# ends the program and removes its rig. Either way nothing of it is left in the temporary folder.
# Extra arguments are passed to Quorvant.exe. The installer and the portable zip are made by
# `cmake --build --preset win --target quorvant_release`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/deps.sh
cmake --preset win >/dev/null
cmake --build --preset win -j "${QUORVANT_JOBS:-$(nproc)}" --target quorvant_bundle
exe="$root/build/win/bin/Quorvant.exe"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-quorvant} WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
    # shellcheck source=tools/rig/pids.sh
    . tools/rig/pids.sh
    status=0
    wine "$exe" "$@" || status=$?
    # The server ends a few seconds after its last program; then its socket folder goes.
    wineserver -w
    rig_remove_server_folder "$WINEPREFIX" "${TMPDIR:-/tmp}"
    exit "$status"
fi

# A throwaway rig in a temporary folder: it, its prefix and every process it started go at the end.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-run.XXXXXX")
shot="$root/build/screenshot.png"
cleanup() { tools/rig/stop.sh "$scratch" || true; rm -rf "$scratch"; }
trap cleanup EXIT
tools/rig/start.sh "$scratch"
# shellcheck disable=SC1091
. "$scratch/env"
echo "No display: running on the headless X server $DISPLAY"
wine "$exe" "$@" &
program=$!
sleep "${QUORVANT_RUN_SECONDS:-10}"
import -window root "$shot"
echo "Screenshot of the screen: $shot"
wine "$exe" -close >/dev/null 2>&1 || true
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
