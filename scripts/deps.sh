#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages that building and running need; with
# --package also those that making the Debian package needs, and with
# --test everything ./test.sh needs.
# Safe to run again: it installs only what is missing and updates the
# package lists at most once.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools
  libqt6svg6 qt6-svg-dev libgl-dev libxcb1-dev libxcb-xkb-dev
  xvfb xauth fonts-dejavu-core shared-mime-info
)
# Making and checking the Debian package (./package.sh, ./test.sh) needs more.
packaging=(
  dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream
)
# The fuzz targets (./test.sh) are built with Clang and libFuzzer.
fuzzing=(
  clang libclang-rt-14-dev
)
# ./test.sh checks that every file carries its copyright and licence.
licensing=(
  reuse
)
# The save tests kill at chosen system calls, run as another user and read
# ACLs and extended attributes.
testing=(
  strace util-linux acl attr
)
case "${1:-}" in
  --package) packages+=("${packaging[@]}") ;;
  --test) packages+=("${packaging[@]}" "${fuzzing[@]}" "${licensing[@]}" "${testing[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]})." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
