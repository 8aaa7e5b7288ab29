#!/usr/bin/env bash
# Runs a command in the Wine rig that ctest gave its test. tools/test.sh starts a pool of rigs
# (QUORVANT_RIG_POOL/rig-N) and hands ctest a resource file with one slot per rig, so two tests
# that run at the same time never share a prefix, a display, a registry or an audio capture.
# Outside such a run (ctest by hand in a shell that sourced one rig's env) the command runs as it is.
#
#   tools/rig/in-rig.sh COMMAND [ARGS...]
set -euo pipefail
if [ -n "${CTEST_RESOURCE_GROUP_COUNT:-}" ] && [ -n "${QUORVANT_RIG_POOL:-}" ]; then
    # ctest writes the group as "id:3,slots:1".
    spec=${CTEST_RESOURCE_GROUP_0_RIGS:?in-rig.sh: no rig in the test resource group}
    id=${spec#id:}
    id=${id%%,*}
    env_file="$QUORVANT_RIG_POOL/rig-$id/env"
    [ -f "$env_file" ] || { echo "in-rig.sh: rig $id of the pool is not running ($env_file)" >&2; exit 1; }
    # shellcheck disable=SC1090
    . "$env_file"
fi
exec "$@"
