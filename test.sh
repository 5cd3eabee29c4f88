#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# ./test.sh — installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (on Debian, the package check too).
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh --test
# The fuzz targets need Clang: a tree of their own, whose tests the one
# ctest run below takes in.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_FUZZ=ON \
  -DKT_BUILD_TESTS=OFF -DKT_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKT_SANITIZE=ON -DKT_FUZZ_TREE="$PWD/build/fuzz" >/dev/null
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
