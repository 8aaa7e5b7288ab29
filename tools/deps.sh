#!/usr/bin/env bash
# Installs the Debian packages the build and the test rig need. As root, missing packages are
# installed with apt-get; otherwise the missing ones are listed and the script fails.
set -euo pipefail

PACKAGES=(
    cmake ninja-build make g++ googletest fonts-wine fonts-wqy-microhei libgtest-dev libgmock-dev
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
    wine64 wine xvfb x11-utils xdotool imagemagick
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
    libasound2 libasound2-plugins alsa-utils sox libsox-fmt-mp3 lame ffmpeg
    python3-fontforge librsvg2-bin clang libclang-rt-14-dev
    nsis osslsigncode zip unzip openssl locales
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "These Debian packages are missing; install them as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
fi
