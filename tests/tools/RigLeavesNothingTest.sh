#!/usr/bin/env bash
# A rig started and stopped (as tools/run.sh and with-rig.sh do) leaves nothing in the temporary
# folder, the socket folder of Wine's server included. Runs in a temporary folder of its own.
#   RigLeavesNothingTest.sh <source folder>
set -euo pipefail
source=$1
export TMPDIR
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-rigtest.XXXXXX")
outer=$(dirname "$TMPDIR")
trap 'rm -rf "$TMPDIR"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d "$TMPDIR/rig.XXXXXX")
"$source/tools/rig/start.sh" "$scratch" >"$scratch/start.log" 2>&1 || { cat "$scratch/start.log"; fail "the rig did not start"; }
# shellcheck disable=SC1091
(. "$scratch/env" && wine cmd /c exit >/dev/null 2>&1) || fail "a program did not run in the rig"
name=$(cat "$scratch/pfx/wineserver" 2>/dev/null) || fail "the prefix names no server folder"
[ -d "$TMPDIR/$name" ] || fail "the server's folder $name is not in the temporary folder"
"$source/tools/rig/stop.sh" "$scratch" || fail "the rig did not stop"
rm -rf "$scratch"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || fail "left in the temporary folder: $left"
echo "the rig left nothing in the temporary folder (under $outer)"
