#!/usr/bin/env bash
# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages the build, the tests, the screenshots and the
# Debian package of Tarnwick need.
# Does nothing when all of them are present already. Arguments name further
# packages to install the same way.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libopenmpt-dev libsndfile1-dev libsdl2-dev libmpg123-dev libsoxr-dev libvorbis-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev
  xvfb xauth fonts-liberation fonts-wine fonts-dejavu-extra qt6-translations-l10n
  openbox xdotool x11-utils imagemagick desktop-file-utils appstream
  dpkg-dev file shared-mime-info groff-base
)
# Packages a caller needs besides, e.g. clang for the fuzzing build.
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
