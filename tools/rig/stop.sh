#!/usr/bin/env bash
# Ends a rig started by start.sh: every process whose environment names its prefix, then Xvfb.
set -u
scratch=$(cd "$1" 2>/dev/null && pwd) || exit 0
pfx="$scratch/pfx"
mine() {
    for d in /proc/[0-9]*; do
        { tr '\0' '\n' <"$d/environ" | grep -qx "WINEPREFIX=$pfx"; } 2>/dev/null &&
            ! grep -q '^State:.*Z' "$d/status" 2>/dev/null && echo "${d#/proc/}"
    done
}
WINEPREFIX=$pfx wineserver -k 2>/dev/null
for sig in TERM KILL KILL; do
    pids=$(mine)
    [ -z "$pids" ] && break
    # shellcheck disable=SC2086
    kill -$sig $pids 2>/dev/null
    sleep 1
done
[ -f "$scratch/xvfb.pid" ] && kill "$(cat "$scratch/xvfb.pid")" 2>/dev/null
rm -f "$scratch/wineserver.ok" "$scratch/env"
true
