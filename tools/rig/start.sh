#!/usr/bin/env bash
# Starts a Wine test rig in a scratch folder: a headless X server, a fresh 64-bit prefix with one
# virtual desktop shared by every process, Wine's fonts, Windows 10 reporting, ALSA output captured
# to raw files, a fake browser that logs the addresses it is asked to open, and one kept-alive
# wineserver so each later wine start costs a fraction of a second.
#
#   tools/rig/start.sh SCRATCH [--screen WIDTHxHEIGHT] [--dpi DPI]      then   source SCRATCH/env
#
# The screen (X server and the virtual desktop) is 1024x768 and 96 dpi unless asked otherwise; the
# tests of the shared rig rely on that size, so only a rig of its own takes another (with-rig.sh).
#
# Starting again on a live rig in the same folder reuses it. The PIDs of its X server and its
# wineserver are kept in SCRATCH for stop.sh.
#
# A program that crashes prints Wine's "Unhandled page fault ..." line and a backtrace and ends at
# once: the crash debugger runs without its dialog, which on a headless display would wait forever.
set -euo pipefail

scratch=$(mkdir -p "$1" && cd "$1" && pwd)
shift
screen=1024x768
dpi=""
while [ $# -gt 0 ]; do
    case "$1" in
    --screen) screen=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    *) echo "start.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "start.sh: --screen takes WIDTHxHEIGHT" >&2; exit 2; }
[ -z "$dpi" ] || [[ "$dpi" =~ ^[0-9]+$ ]] || { echo "start.sh: --dpi takes a number" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/rig/pids.sh
. "$here/pids.sh"

if [ -f "$scratch/env" ]; then
    if [ -f "$scratch/wineserver.ok" ] && rig_pid_is "$(cat "$scratch/xvfb.pid" 2>/dev/null)" Xvfb &&
        rig_pid_is "$(cat "$scratch/wineserver.pid" 2>/dev/null)" wineserver; then
        exit 0
    fi
    "$here/stop.sh" "$scratch" || true
fi

# A start that fails half-way leaves nothing running.
trap 'rc=$?; [ "$rc" = 0 ] || "$here/stop.sh" "$scratch" >/dev/null 2>&1; exit "$rc"' EXIT
mkdir -p "$scratch/home" "$scratch/cap"

# Xvfb picks a free display itself and tells which (no race between rigs started together).
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
echo $! > "$scratch/xvfb.pid"
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=":$(cat "$scratch/display" 2>/dev/null)"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }

# No HID or USB bus drivers (winebus.sys, wineusb.sys): nothing here uses them, and their polling
# costs 2 % of a core in every rig (and noise in the benchmark's idle figures).
cat > "$scratch/env" <<ENV
export HOME="$scratch/home"
export WINEPREFIX="$scratch/pfx"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys,wineusb.sys=d"
export DISPLAY="$display"
export QUORVANT_AUDIO_CAPTURE="$scratch/cap/out.raw"
export QUORVANT_URL_LOG="$scratch/urls.log"
export QUORVANT_RIG="$scratch"
ENV
# shellcheck disable=SC1091
. "$scratch/env"

# Everything played through ALSA lands in raw S16LE 48 kHz stereo files, one per stream.
cat > "$HOME/.asoundrc" <<'ASR'
pcm.!default { type plug slave { pcm "quorvantcap" format S16_LE rate 48000 channels 2 } }
pcm.quorvantcap { type file slave.pcm "null" format "raw" truncate false
  file { @func getenv vars [ QUORVANT_AUDIO_CAPTURE ] default "/tmp/quorvant-audio.raw" } }
ASR

# A resource database, as a desktop log-in loads one. Without any, Xlib looks for the files again
# at each query (two failed opens and a uname), and Wine queries at every font selection.
cat > "$HOME/.Xdefaults" <<'XRM'
! No settings of the rig's own: the file's being there is what counts.
Quorvant.rig: 1
XRM

cat > "$scratch/fakebrowser.sh" <<'FB'
#!/bin/sh
echo "$*" >> "${QUORVANT_URL_LOG:-/tmp/quorvant-opened-urls.log}"
FB
chmod +x "$scratch/fakebrowser.sh"

for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not answer on $display" >&2; exit 1; }

# Boot the prefix before any kept-alive server exists: the other order stalls COM for 10 s.
wineboot -i >/dev/null 2>&1
reg() { wine reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Quorvant
reg 'HKCU\Software\Wine\Explorer\Desktops' /v Quorvant /d "$screen"
reg 'HKCU\Software\Wine\Drivers' /v Audio /d alsa
reg 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$scratch/fakebrowser.sh"
reg 'HKCU\Software\Wine' /v Version /d win10
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
# Where Wine keeps the screen's dpi; every process started later reads it.
[ -z "$dpi" ] || reg 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi"
wineserver -w
# Only now is the prefix complete (wineboot goes on in the background): Wine's own fonts, so that
# symbol glyphs such as the caption buttons render.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true
# Chinese, Japanese and Korean texts drawn in the program's fonts, once the prefix is complete.
"$here/fontlinks.sh"
server=""
for p in $(rig_wine_pids "$WINEPREFIX"); do rig_pid_is "$p" wineserver && server=$p; done
[ -n "$server" ] || { echo "the wineserver of $WINEPREFIX did not stay up" >&2; exit 1; }
echo "$server" > "$scratch/wineserver.pid"
# Where the server keeps its socket folder, for stop.sh to remove.
echo "${TMPDIR:-/tmp}" > "$scratch/wineserver.tmp"
touch "$scratch/wineserver.ok"
