#!/usr/bin/env bash
# Runs one command in a Wine rig of its own, started for it with start.sh's options and stopped
# (and removed) afterwards; the command's exit code is the script's. For tests that need a screen
# the shared rig does not have (another size or dpi), without changing what the others see.
#
#   tools/rig/with-rig.sh [--screen WIDTHxHEIGHT] [--dpi DPI] -- COMMAND [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
done
[ "${1:-}" = -- ] || { echo "with-rig.sh: no command after --" >&2; exit 2; }
shift
[ $# -gt 0 ] || { echo "with-rig.sh: no command after --" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-ownrig.XXXXXX")
cleanup() { "$here/stop.sh" "$scratch" >/dev/null 2>&1 || true; rm -rf "$scratch"; }
trap cleanup EXIT
if ! "$here/start.sh" "$scratch" "${options[@]}" >"$scratch/start.log" 2>&1; then
    cat "$scratch/start.log" >&2
    exit 1
fi
# shellcheck disable=SC1091
. "$scratch/env"
"$@"
