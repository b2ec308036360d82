#!/usr/bin/env bash
# Installs every Debian package that building, running and testing QUOB needs.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
    cmake g++ pkg-config
    libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri libglu1-mesa-dev
    libgtest-dev libbenchmark-dev
    xvfb xdotool x11-utils libx11-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
