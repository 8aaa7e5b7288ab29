#!/usr/bin/env bash
# Builds Quorvant.exe and starts it under Wine. On a machine with a display it runs there, in the
# prefix $WINEPREFIX (default ~/.wine-quorvant). Without a display it runs on a headless X server,
# and after QV_RUN_SECONDS (default 10) saves a screenshot of the screen to build/screenshot.png,
# then ends the program. Extra arguments are passed to Quorvant.exe.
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

scratch="$root/build/run-rig"
shot="$root/build/screenshot.png"
tools/rig/stop.sh "$scratch" >/dev/null 2>&1 || true
tools/rig/start.sh "$scratch"
trap 'tools/rig/stop.sh "$scratch" >/dev/null 2>&1 || true' EXIT
# shellcheck disable=SC1091
. "$scratch/env"
echo "No display: running on the headless X server $DISPLAY"
wine "$exe" "$@" &
sleep "${QV_RUN_SECONDS:-10}"
import -window root "$shot"
echo "Screenshot of the screen: $shot"
wine "$exe" -close >/dev/null 2>&1 || true
sleep 1
