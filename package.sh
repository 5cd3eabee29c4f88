#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# ./package.sh — installs what is missing, builds in Release and makes the
# Debian package build/package/kelvane_<version>_<arch>.deb with CPack.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh --package

# Debian's own compiler and linker flags, so the programs are hardened as
# Debian's packages are; bindnow makes the relocations read-only too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKT_BUILD_TESTS=OFF -DKT_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build/package
rm -f build/package/kelvane_*.deb
(cd build/package && cpack -G DEB)
ls build/package/kelvane_*.deb
