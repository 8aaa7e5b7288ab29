# Sourced by start.sh, stop.sh and tools/run.sh: the processes one rig owns, and what its server leaves.

# The PIDs of the live Wine processes (the wineserver, the loader of each Windows program) whose
# environment names the prefix $1. Only Wine's own executables count: a shell, ctest or make that
# sourced the rig's env carries the same WINEPREFIX but is the caller's, never the rig's.
rig_wine_pids() {
    local want="WINEPREFIX=$1" d exe
    for d in /proc/[0-9]*; do
        exe=$(readlink "$d/exe" 2>/dev/null) || continue
        case "${exe##*/}" in wine*) ;; *) continue ;; esac
        grep -q '^State:.*Z' "$d/status" 2>/dev/null && continue
        { tr '\0' '\n' <"$d/environ" | grep -qxF "$want"; } 2>/dev/null && echo "${d#/proc/}"
    done
}

# True while PID $1 is alive and runs an executable whose name starts with $2 (a recorded PID that
# was reused by another program does not count).
rig_pid_is() {
    local exe
    [ -n "$1" ] || return 1
    exe=$(readlink "/proc/$1/exe" 2>/dev/null) || return 1
    grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null && return 1
    case "${exe##*/}" in "$2"*) return 0 ;; *) return 1 ;; esac
}

# Removes the folder this Wine's server made for its socket under the temporary folder $2 (the
# prefix $1 names it in its file "wineserver"; Wine leaves it behind when the server ends). Call it
# once the prefix's server has ended.
rig_remove_server_folder() {
    local name
    name=$(cat "$1/wineserver" 2>/dev/null) || return 0
    [[ "$name" =~ ^wine-[A-Za-z0-9]{6}$ ]] || return 0
    rm -rf "${2:-/tmp}/$name"
}
