#!/usr/bin/env bash
# ./test.sh — installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (on Debian, the package check too).
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh --package
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKT_SANITIZE=ON >/dev/null
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
