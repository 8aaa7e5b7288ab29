#!/usr/bin/env bash
# Ends a rig started by start.sh and leaves nothing of it running: its wineserver and every Wine
# process of its prefix, then its X server, each by PID, and nothing of it in the temporary folder
# (the folder of the server's socket). Safe to call from a shell that sourced the rig's env (that
# shell and this script are not the rig's processes).
#
#   tools/rig/stop.sh SCRATCH
set -u
scratch=$(cd "$1" 2>/dev/null && pwd) || exit 0
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/rig/pids.sh
. "$here/pids.sh"
pfx="$scratch/pfx"

server=$(cat "$scratch/wineserver.pid" 2>/dev/null || true)
if rig_pid_is "$server" wineserver; then
    # The server ends every client of this prefix, then itself.
    WINEPREFIX=$pfx wineserver -k 2>/dev/null
    for _ in $(seq 50); do rig_pid_is "$server" wineserver || break; sleep 0.1; done
fi
# Whatever is left: a server of a failed start, or a process that outlived its server.
for sig in TERM KILL KILL; do
    pids=$(rig_wine_pids "$pfx")
    [ -z "$pids" ] && break
    # shellcheck disable=SC2086
    kill -$sig $pids 2>/dev/null
    for _ in $(seq 10); do [ -z "$(rig_wine_pids "$pfx")" ] && break; sleep 0.1; done
done

left=$(rig_wine_pids "$pfx")
[ -n "$left" ] || rig_remove_server_folder "$pfx" "$(cat "$scratch/wineserver.tmp" 2>/dev/null || echo "${TMPDIR:-/tmp}")"

xvfb=$(cat "$scratch/xvfb.pid" 2>/dev/null || true)
if rig_pid_is "$xvfb" Xvfb; then
    kill "$xvfb" 2>/dev/null
    for _ in $(seq 50); do rig_pid_is "$xvfb" Xvfb || break; sleep 0.1; done
    rig_pid_is "$xvfb" Xvfb && kill -KILL "$xvfb" 2>/dev/null
fi
rm -f "$scratch/wineserver.ok" "$scratch/env" "$scratch/wineserver.pid" "$scratch/xvfb.pid" "$scratch/wineserver.tmp"
left=$(rig_wine_pids "$pfx")
if [ -n "$left" ] || rig_pid_is "$xvfb" Xvfb; then
    echo "stop.sh: still running: $left ${xvfb:-}" >&2
    exit 1
fi
exit 0
