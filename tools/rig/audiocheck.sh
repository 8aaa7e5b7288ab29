#!/bin/sh
# audiocheck.sh CAPTURE: total and non-silent seconds and the peak level over CAPTURE, CAPTURE.0001, ...
files=$(ls "$1" "$1".[0-9]* 2>/dev/null || true)
[ -n "$files" ] || { echo "files=0 total_s=0 nonsilent_s=0 peak_dBFS=-inf"; exit 0; }
all="${TMPDIR:-/tmp}/quorvant-capture-all.$$.raw"
# shellcheck disable=SC2086
cat $files > "$all"
R="-t raw -r 48000 -e signed -b 16 -c 2"
# shellcheck disable=SC2086
total=$(sox $R "$all" -n stat 2>&1 | awk '/^Length/{print $3}')
# shellcheck disable=SC2086
voiced=$(sox $R "$all" -p silence -l 1 0.01 -60d -1 0.05 -60d 2>/dev/null | sox -p -n stat 2>&1 | awk '/^Length/{print $3}')
# shellcheck disable=SC2086
peak=$(sox $R "$all" -n stats 2>&1 | awk '/^Pk lev dB/{print $4}')
rm -f "$all"
echo "files=$(echo $files | wc -w) total_s=${total:-0} nonsilent_s=${voiced:-0} peak_dBFS=${peak:--inf}"
