#!/usr/bin/env bash
# Makes the pictures of the user guide (docs/images/*.png) with the real Quorvant.exe under Wine:
# builds what it needs, starts a rig of its own in a temporary folder, lets the picture taker
# (tools/guide/GuideShots_win.cpp) seed a tidy profile and bring up the main window in light and
# night mode, the edit dialog, the notification window and a floating window, turns the captures
# into small PNG files, and writes the version of resources/version.txt into the guide. The rig,
# its processes and the temporary folder are gone at the end.
#
#   tools/guide/screenshots.sh
#   QUORVANT_JOBS   parallel build jobs (default 4)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

tools/deps.sh
cmake --preset win >/dev/null
cmake --build --preset win -j "${QUORVANT_JOBS:-4}" --target quorvant_bundle quorvant_guide_shots >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-guide.XXXXXX")
cleanup() {
    tools/rig/stop.sh "$work/rig" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
tools/rig/start.sh "$work/rig" >"$work/rig-start.log" 2>&1 || { cat "$work/rig-start.log" >&2; exit 1; }
# shellcheck disable=SC1091
. "$work/rig/env"

# The program runs from a copy, so nothing of the run lands in the build folder.
cp -r build/win/bin "$work/program"
mkdir -p "$work/shots"
wine build/win/tools/guide/quorvant_guide_shots.exe "$(winepath -w "$work/shots")" \
    "$(winepath -w "$work/program/Quorvant.exe")"

mkdir -p docs/images
for bmp in "$work"/shots/*.bmp; do
    png="docs/images/$(basename "$bmp" .bmp).png"
    # No time stamps in the files: an unchanged picture stays byte for byte the same.
    convert "$bmp" -strip -define png:exclude-chunks=date,time -define png:compression-level=9 "$png"
    printf '%7d bytes  %s\n' "$(stat -c %s "$png")" "$png"
done

# The guide names the release files with the one version (the same rule as CMakeLists.txt).
version=$(grep -m1 -E '^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$' resources/version.txt)
product=${version%.0}
sed -i -E "s/Quorvant-[0-9]+(\.[0-9]+)+-x64/Quorvant-$product-x64/g; s/(<!-- version -->)[0-9.]+/\1$product/g" \
    docs/user-guide.md
echo "docs/user-guide.md: version $product"
