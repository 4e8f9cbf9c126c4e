#!/usr/bin/env bash
# `cmake --install` puts the plug-in author's header and the shipped plug-ins in place, and the
# installed program starts with them in its plugins folder and loads the preview for an HTML
# file when plugcfg.ini asks for it.
set -eu
build="$1"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

header="$prefix/include/quirvane/quirvane_api.h"
[ -f "$header" ] || fail "the plug-in header is not installed"
printf '#include <quirvane/quirvane_api.h>\nint32_t count(void) { return qvGetEdCount(); }\n' > "$work/c.c"
cc -std=c99 -Wall -Werror -fsyntax-only -I"$prefix/include" "$work/c.c" || fail "the header does not compile as C"
c++ -std=c++17 -Wall -Werror -fsyntax-only -x c++ -I"$prefix/include" "$work/c.c" || fail "the header does not compile as C++"

# Every function the program exports is declared, with a line saying what it does, and nothing else is.
nm -D --defined-only "$prefix/bin/quirvane" | awk '$3 ~ /^qv[A-Z]/ {print $3}' | sort > "$work/exported"
[ "$(wc -l < "$work/exported")" -eq 70 ] || fail "the program exports $(wc -l < "$work/exported") qv functions, not 70"
# A declaration: from its name to the ';' that ends it; the comment sits on the ';' line.
awk '
  match($0, /[ *](qv[A-Za-z]+)\(/) { name = substr($0, RSTART + 1, RLENGTH - 2); open = 1 }
  open && /;/ { if ($0 !~ /\/\* .+ \*\//) print "UNDOCUMENTED " name; else print name; open = 0 }
' "$header" | sort > "$work/declared"
grep UNDOCUMENTED "$work/declared" && fail "declarations without a line on what they do"
diff "$work/exported" "$work/declared" > "$work/diff" || fail "exports and header differ: $(cat "$work/diff")"
for entry in plgSetId plgShow plgGetWinHandle plgWinFree; do
  grep -q "QV_EXPORT [a-z* ]*$entry(" "$header" || fail "the header does not declare $entry"
done

for plug in htmlpreview wordcount; do
  dir="$prefix/share/quirvane/plugins/$plug"
  [ -f "$dir/plg$plug.so" ] || fail "$plug is not installed"
  [ -f "$dir/$plug.ini" ] || fail "$plug has no ini file"
  grep -q '^shortcut=' "$dir/$plug.ini" || fail "$plug.ini has no [menu] shortcut"
  # It takes the host functions from the program and nothing else of it.
  nm -D --undefined-only "$dir/plg$plug.so" | awk '$2 ~ /^qv/ {print $2}' | sort > "$work/needs"
  [ -s "$work/needs" ] || fail "$plug calls no host function"
  missing=$(comm -23 "$work/needs" "$work/exported")
  [ -z "$missing" ] || fail "$plug needs what the program does not export: $missing"
  for entry in plgSetId plgShow plgGetWinHandle plgWinFree; do
    nm -D --defined-only "$dir/plg$plug.so" | grep -qw "$entry" || fail "$plug does not export $entry"
  done
done
[ -d "$prefix/share/quirvane/plugins/testplugin" ] && fail "the test plug-in is installed"

# The example of the installed help page builds with the page's own command and header.
page="$prefix/share/quirvane/help/WritingPlugins.htm"
[ -f "$page" ] || fail "the help page on writing a plug-in is not installed"
grep -q 'href="WritingPlugins.htm"' "$prefix/share/quirvane/help/Topics.htm" || fail "the contents do not link the page"
mkdir -p "$work/example"
python3 "$here/extract_help_example.py" "$page" example "$work/example/plgupper.cpp" || fail "no example on the page"
python3 "$here/extract_help_example.py" "$page" build "$work/example/build.sh" || fail "no build command on the page"
(cd "$work/example" && CPLUS_INCLUDE_PATH="$prefix/include" bash -c "$(head -1 build.sh)") ||
  fail "the example does not build with: $(head -1 "$work/example/build.sh")"
for entry in plgSetId plgShow plgGetWinHandle plgWinFree; do
  nm -D --defined-only "$work/example/plgupper.so" | grep -qw "$entry" || fail "the example does not export $entry"
done

# The installed program, offscreen, with private folders: its plugins folder is seeded.
export QUIRVANE_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/quirvane" && chmod 700 "$XDG_RUNTIME_DIR"
# plugcfg.ini asks for the preview with HTML documents.
printf '[HTML]\nhtmlpreview=true\n' > "$XDG_CONFIG_HOME/quirvane/plugcfg.ini"
printf '<html><body><h1>Installed</h1></body></html>\n' > "$work/page.html"
"$prefix/bin/quirvane" "$work/page.html" > "$work/out" 2>&1 &
pid=$!
preview="$QUIRVANE_HOME/plugins/htmlpreview/plghtmlpreview.so"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/out")"
  grep -q "plghtmlpreview.so" "/proc/$pid/maps" 2>/dev/null && break
  sleep 0.1
done
for plug in htmlpreview wordcount; do
  [ -f "$QUIRVANE_HOME/plugins/$plug/plg$plug.so" ] || fail "$plug is not in the program folder's plugins"
  [ -f "$QUIRVANE_HOME/plugins/$plug/$plug.ini" ] || fail "$plug.ini is not in the program folder's plugins"
done
grep -q "$preview" "/proc/$pid/maps" ||
  fail "the installed program did not load $preview for an HTML file: $(grep plg "/proc/$pid/maps" | head -1)"
grep -q "plgwordcount.so" "/proc/$pid/maps" && fail "the word count was loaded though nothing asked for it"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo PASS
