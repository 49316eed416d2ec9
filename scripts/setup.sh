#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
    libsdl2-dev libsdl2-image-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dri
    libopenal1 libvorbis-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-zenhei
    xvfb xauth xdotool x11-apps imagemagick sox
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Waits for the package manager's lock, so that two set-up runs at once do not fail on it.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update
"${sudo[@]}" apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
