#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian package with ./package.sh and checks it the way a Debian
# system and a desktop see it.
# usage: check.sh <source dir> <version>
set -euo pipefail
src=$1
version=$2
programs=(kelvane tobrin)
sizes=(16 22 24 32 48 64 128 256)

"$src/package.sh"
deb="$src/build/package/kelvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

status=0
fail() { echo "FAIL: $*" >&2; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"
contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|')

has() { grep -qxF "$1" <<<"$contents" || fail "the package lacks $1"; }

[ "$(dpkg-deb -f "$deb" Package)" = kelvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not the project's $version"
[ "$(dpkg-deb -f "$deb" Section)" = editors ] || fail "section"
# Depends comes from dpkg-shlibdeps, which names the libraries the binaries link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

has /usr/share/doc/kelvane/copyright
grep -qx 'License: GPL-3.0-or-later' "$root/usr/share/doc/kelvane/copyright" \
  || fail "the copyright file does not give the licence"
has /usr/share/doc/kelvane/changelog.gz
for p in "${programs[@]}"; do
  has "/usr/bin/$p"
  has "/usr/share/man/man1/$p.1.gz"
  has "/usr/share/applications/$p.desktop"
  has "/usr/share/icons/hicolor/scalable/apps/$p.svg"
  for s in "${sizes[@]}"; do
    png="/usr/share/icons/hicolor/${s}x${s}/apps/$p.png"
    has "$png"
    [ -f "$root$png" ] && { file "$root$png" | grep -q "PNG image data, $s x $s," || fail "$png is not $s x $s"; }
  done

  desktop="$root/usr/share/applications/$p.desktop"
  if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate $p.desktop"
    # Kelvane opens the one file it is given and offers itself for plain
    # text; Tobrin takes no file and claims no file types.
    if [ "$p" = kelvane ]; then
      grep -qx "Exec=$p %f" "$desktop" || fail "$p.desktop does not pass the one file it opens"
      grep -qx 'MimeType=text/plain;' "$desktop" || fail "$p.desktop does not offer to open plain text"
    else
      grep -qx "Exec=$p" "$desktop" || fail "$p.desktop does not start /usr/bin/$p alone"
      grep -q '^MimeType=' "$desktop" && fail "$p.desktop offers to open files that $p cannot be given"
    fi
    grep -qx "Icon=$p" "$desktop" || fail "$p.desktop does not name the icon $p"
    grep -q '^Name\[el\]=' "$desktop" || fail "$p.desktop has no Name[el]"
    grep -q '^Comment\[el\]=' "$desktop" || fail "$p.desktop has no Comment[el]"
  fi

  # The metainfo file is named after its component id, and points at the
  # desktop entry and at the screenshot the README shows.
  metainfo=$(grep -E "^/usr/share/metainfo/[^/]+\.$p\.metainfo\.xml$" <<<"$contents" || true)
  if [ "$(wc -w <<<"$metainfo")" -ne 1 ]; then
    fail "no one metainfo file for $p: $metainfo"
    continue
  fi
  appstreamcli validate --no-net "$root$metainfo" || fail "appstreamcli validate $metainfo"
  id=$(basename "$metainfo" .metainfo.xml)
  grep -qF "<id>$id</id>" "$root$metainfo" || fail "$metainfo does not carry the id $id"
  grep -qF "<launchable type=\"desktop-id\">$p.desktop</launchable>" "$root$metainfo" \
    || fail "$metainfo does not launch $p.desktop"
  grep -qE "<image>https://[^<]*/docs/$p\.png</image>" "$root$metainfo" || fail "$metainfo shows no docs/$p.png"
  [ -f "$src/docs/$p.png" ] || fail "docs/$p.png, the screenshot $metainfo names, is not in the repository"
  grep -qF "<release version=\"$version\"" "$root$metainfo" || fail "$metainfo does not name release $version"
  grep -qF "<project_license>GPL-3.0-or-later</project_license>" "$root$metainfo" \
    || fail "$metainfo does not name the licence"

  # The installed program answers --version with no display to reach for.
  name="$(tr '[:lower:]' '[:upper:]' <<<"${p:0:1}")${p:1}"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$root/usr/bin/$p" --version 2>&1) \
    || fail "installed $p --version ended with $?: $out"
  [ "$out" = "$name $version" ] || fail "installed $p --version says '$out', not '$name $version'"

  # The packaged, stripped program still starts: still running after two
  # seconds means it did not fail on the way up.
  rc=0
  QT_QPA_PLATFORM=offscreen timeout 2 "$root/usr/bin/$p" >"$work/$p.log" 2>&1 || rc=$?
  [ "$rc" -eq 124 ] || { cat "$work/$p.log" >&2; fail "packaged $p ended with $rc at start"; }
done

# Lintian's warnings are shown; an error fails.
rc=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || rc=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$rc" -eq 0 ] || fail "lintian reports errors"

[ "$status" -eq 0 ] && echo "package $(basename "$deb") checked"
exit "$status"
