#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# ./run.sh kelvane | tobrin [argument...] — installs what is missing, builds,
# starts the program with the arguments, in the folder it was called from.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")"
tree=$PWD

program="${1:-}"
case "$program" in
  kelvane|tobrin) shift ;;
  *) echo "usage: ./run.sh kelvane | tobrin [argument...]" >&2; exit 2 ;;
esac

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKT_BUILD_TESTS=OFF -DKT_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target "$program"

# Without a display the program says so itself (status 1); --help and
# --version need none.
cd "$here"
exec "$tree/build/release/$( [ "$program" = kelvane ] && echo editor || echo exercise )/$program" "$@"
