#!/usr/bin/env bash
# ./run.sh kelvane | tobrin — installs what is missing, builds, starts the program.
set -euo pipefail
cd "$(dirname "$0")"

program="${1:-}"
case "$program" in
  kelvane|tobrin) ;;
  *) echo "usage: ./run.sh kelvane | tobrin" >&2; exit 2 ;;
esac

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKT_BUILD_TESTS=OFF -DKT_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target "$program"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to show $program on; run it as: xvfb-run -a ./run.sh $program" >&2
  exit 1
fi
exec "build/release/$( [ "$program" = kelvane ] && echo editor || echo exercise )/$program"
