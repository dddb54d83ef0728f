#!/usr/bin/env bash
# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Draws the README's pictures in docs/ again: the windows as the program
# shows them, on the sample archive, with the shipped settings and language.
# Run after `make build`; BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
sample=$build/samples/TarnwickSample.umod

# A program folder of its own, so that the pictures do not depend on the
# settings of the build folder.
program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
cp "$build/tarnwick" "$build/TarnwickRes32.dll" dist/Tarnwick.ini "$program/"
cp -r dist/Languages dist/Help "$program/"
# Two games, as Find Games or the user would have listed them.
printf '%s\n' '' '[InstalledGames]' 'NumGames=2' \
  'Game0=Unreal Tournament 2004|/home/player/Games/UT2004' \
  'Game1=Unreal Tournament|/home/player/Games/UnrealTournament' >> "$program/Tarnwick.ini"

# The player plays through the dummy sound driver, so that its time and
# meters move without a sound card.
shot() {
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$program/tarnwick" --screenshot "$@" --language English
}

mkdir -p docs
shot main docs/main.png "$sample" --entry 'Help\ReadMe.txt'
shot preview docs/preview.png "$sample" --entry 'System\Manifest.ini'
shot info docs/info.png "$sample"
shot player docs/player.png "$sample" --entry 'Music\SampleTheme.umx'
shot options docs/options-general.png --page general
shot options docs/options-games.png --page games
echo "Pictures written to docs/."
