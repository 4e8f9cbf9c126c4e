#!/usr/bin/env bash
# `cmake --install` into a temp prefix: program, runvex, shipped defaults, desktop entry, icons.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for exe in bin/quirvane bin/runvex; do [ -x "$prefix/$exe" ] || fail "$exe is not installed"; done
for f in share/quirvane/language/Deutsch.lng share/quirvane/help/Topics.htm; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
entry="$prefix/share/applications/quirvane.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=quirvane %F' "$entry" || fail "the desktop entry does not start the program: $(cat "$entry")"
grep -qx 'Icon=quirvane' "$entry" || fail "the desktop entry names no icon"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quirvane.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  got=$(identify -format '%wx%h' "$icon")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
echo PASS
