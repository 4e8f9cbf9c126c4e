#!/usr/bin/env bash
# Multiline Find and Multiline Replace as a user does it, with real key presses: the Search menu
# opens each window, a phrase of two lines is typed with Enter between its lines, Find selects it
# across the line break, Replace All changes every occurrence, and each window's "?" opens its
# help page. Every result is checked in the bytes the editor saves.
source "$(dirname "$0")/lib.sh"
start_private_display

# The desktop's opener, replaced by one that notes what it was asked to open.
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >>"$E2E_TMP/opened.txt"
SH
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"

# Opens the Search menu and presses the item's letter until a window titled $2 shows (a loaded
# machine may drop a press); prints its id.
menu_window() {
  local id=""
  for _ in 1 2 3; do
    activate "$win"
    xdotool key alt+s
    sleep 0.4
    xdotool key "$1"
    for _ in $(seq 40); do
      id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1 || true)
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.1
    done
    xdotool key Escape Escape
  done
  fail "the Search menu's letter $1 did not show a window titled '$2'"
}

# Waits until the opener noted a page ending in $1 and that page exists.
wait_opened() {
  for _ in $(seq 50); do grep -q "$1\$" "$E2E_TMP/opened.txt" 2>/dev/null && break; sleep 0.1; done
  local url
  url=$(grep "$1\$" "$E2E_TMP/opened.txt" 2>/dev/null | tail -1 || true)
  [ -n "$url" ] || fail "\"?\" did not open $1 (opened: $(cat "$E2E_TMP/opened.txt" 2>/dev/null))"
  local path="${url#file://}"
  [ -s "$path" ] || fail "the help page $path does not exist"
  grep -q "<h1>" "$path" || fail "the help page $path has no heading"
}

f="$E2E_TMP/m.txt"
printf 'alpha end\nstart beta\nend\nstart\n' >"$f"
start_editor "$f"
win=$(wait_window 'm\.txt')

# 1. Multiline Find: the phrase "end" + line break + "start" is found across the break; the first
# match is the one on lines 3 and 4 after the caret has been put after line 1's "end".
activate "$win"
xdotool key ctrl+End
mf=$(menu_window m '^Multiline Find$')
activate "$mf"
xdotool type --delay 30 'end'
xdotool key Return
xdotool type --delay 30 'start'
xdotool key alt+f
sleep 0.5
screenshot "$E2E_TMP/multiline_find.png"
keep_shot "$E2E_TMP/multiline_find.png" multiline_find.png
# With Wrap ticked the search from the end of the text starts again at the top: line 1's "end",
# the break and line 2's "start". Typing over the selection replaces it.
activate "$win"
xdotool type 'X'
xdotool key ctrl+s
wait_file_bytes "$f" 'alpha X beta\nend\nstart\n' || fail "Multiline Find did not select the phrase across the break: $(od -c "$f" | head -5)"

# Its "?" (after the phrase: Wrap, Regex, Find, then "?").
activate "$mf"
xdotool key Tab Tab Tab Tab space
wait_opened 'help/MultilineFind.htm'

# 2. Multiline Replace: Replace All over the current file changes the remaining occurrence and
# one more added on purpose, the replacement holding the phrase (it is not replaced again).
activate "$win"
xdotool key ctrl+End
xdotool type --delay 20 'one end'
xdotool key Return
xdotool type --delay 20 'start two'
mr=$(menu_window u '^Multiline Replace$')
activate "$mr"
xdotool type --delay 30 'end'
xdotool key Return
xdotool type --delay 30 'start'
xdotool key Tab
xdotool type --delay 30 '['
xdotool key Return
xdotool type --delay 30 'end'
xdotool key Return
xdotool type --delay 30 'start]'
# Replace With, then Wrap, Regex, Current File, Find, Replace, Replace All.
xdotool key Tab Tab Tab Tab Tab Tab space
sleep 0.5
screenshot "$E2E_TMP/multiline_replace.png"
keep_shot "$E2E_TMP/multiline_replace.png" multiline_replace.png
activate "$win"
xdotool key ctrl+s
wait_file_bytes "$f" 'alpha X beta\n[\nend\nstart]\none [\nend\nstart] two' ||
  fail "Replace All did not replace each two-line phrase once: $(od -c "$f" | head -8)"

# Its "?" is the button after Replace All.
activate "$mr"
xdotool key Tab space
wait_opened 'help/MultilineReplace.htm'

activate "$win"
xdotool key alt+F4
sleep 0.5
wait_exit || fail "the editor exited with an error after multiline find and replace"
echo "multiline: Find selected a two-line phrase, Replace All replaced each once, both help pages opened"
