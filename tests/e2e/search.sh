#!/usr/bin/env bash
# Searching as a user does it, with real key presses: Ctrl+F, typing, Enter, F3 and Shift+F3
# in one document; Replace All over two open documents; incremental search in a large file;
# and All files into the search results page, whose row a double-click opens. Every result is
# checked in the bytes the editor saves.
source "$(dirname "$0")/lib.sh"
start_private_display

# Presses keys $2 in window $1 until a window titled $3 shows (a loaded machine may drop the
# first press while the window is still settling); prints its id.
press_for_window() {
  local id
  for _ in 1 2 3; do
    activate "$1"
    xdotool key $2
    for _ in $(seq 80); do
      id=$(xdotool search --onlyvisible --class quirvane 2>/dev/null | while read -r w; do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" =~ $3 ]] && { echo "$w"; break; }; done || true)
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.1
    done
  done
  fail "no window titled '$3' after pressing $2"
}

save_and_check() {  # file, expected printf format, what
  xdotool key ctrl+s
  wait_file_bytes "$1" "$2" || fail "$3: $(od -c "$1" | head -5)"
}

# 1. Find, Find Next, Find Previous. Each found "two" is replaced by typing over it.
f="$E2E_TMP/a.txt"
printf 'one two\ntwo three two\nend\n' >"$f"
start_editor "$f"
win=$(wait_window 'a\.txt')
dlg=$(press_for_window "$win" ctrl+f '^Find Text$')
xdotool type --delay 30 'two'
xdotool key Return            # finds "two" on line 1
sleep 0.3
screenshot "$E2E_TMP/find.png"
keep_shot "$E2E_TMP/find.png" search_find.png
xdotool key Escape
sleep 0.3
activate "$win"
xdotool type 'X'              # over the hit: line 1 "one X"
xdotool key F3 F3             # line 2 column 1, then column 13
xdotool key shift+F3          # back to line 2 column 1
xdotool type 'Y'
save_and_check "$f" 'one X\nY three two\nend\n' "Enter, F3 and Shift+F3 did not find the expected hits"

# 2. Replace All with All files over this and a second document, one total reported.
g="$E2E_TMP/b.txt"
printf 'two cats\nno\ntwo\n' >"$g"
open_dlg=$(press_for_window "$win" ctrl+o 'Open')
xdotool type --delay 20 "$g"
xdotool key Return
win_b=$(wait_window 'b\.txt')
dlg=$(press_for_window "$win_b" ctrl+r '^Replace Text$')
xdotool type --delay 30 'two'
xdotool key Tab
xdotool type --delay 30 'three'
xdotool key alt+l alt+a       # A&ll files, Replace &All
box=$(wait_window '^Replace Text$|Quirvane' >/dev/null; sleep 0.5; echo)
screenshot "$E2E_TMP/replace_all.png"
keep_shot "$E2E_TMP/replace_all.png" search_replace_all.png
xdotool key Return            # the count message
sleep 0.3
xdotool key Escape            # the dialog
sleep 0.3
activate "$win_b"
save_and_check "$g" 'three cats\nno\nthree\n' "Replace All did not change b.txt"
xdotool key ctrl+Tab
sleep 0.3
save_and_check "$f" 'one X\nY three three\nend\n' "Replace All did not change a.txt"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error after Replace All"

# 3. Incremental search in a 20 MB file: Ctrl+K, typing (case-insensitive), the hit near the end
# selected; Escape closes the bar and typing replaces the hit.
big="$E2E_TMP/big.txt"
python3 - "$big" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(400000):
        f.write("line %d of some ordinary text to search through\n" % i)
        if i == 399990:
            f.write("Far_Down_Marker here\n")
PY
start_editor "$big"
win=$(wait_window 'big\.txt')
activate "$win"
xdotool key ctrl+k
sleep 1                       # the bar takes the focus
start_ns=$(date +%s%N)
xdotool type --delay 40 'far_down_marker'
sleep 0.5
screenshot "$E2E_TMP/inc.png"
keep_shot "$E2E_TMP/inc.png" search_incremental.png
xdotool key Escape            # closes the bar, the hit stays selected
sleep 0.3
xdotool type 'Z'
xdotool key ctrl+s
for _ in $(seq 100); do grep -q '^Z here$' "$big" && break; sleep 0.1; done
grep -q '^Z here$' "$big" || fail "incremental search did not select the marker near the end"
[ "$(grep -c 'Far_Down_Marker' "$big")" -eq 0 ] || fail "the marker is still there"
[ "$(wc -l <"$big")" -eq 400001 ] || fail "the large file lost lines"
echo "incremental search: typed 15 characters and saved in $(( ($(date +%s%N) - start_ns) / 1000000 )) ms"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error after the incremental search"

# 4. All files in find mode fills the search results page; a double-click on its third row
# opens that hit, and typing replaces it.
c="$E2E_TMP/c.txt" d="$E2E_TMP/d.txt"
printf 'needle one\nx\nneedle two\n' >"$c"
printf 'none\nneedle three\n' >"$d"
start_editor "$c" "$d"
win=$(wait_window 'd\.txt')
activate "$win"
xdotool key ctrl+shift+e  # the file panel goes, so only the results' rows have text in the left part
sleep 0.3
press_for_window "$win" ctrl+f '^Find Text$' >/dev/null
xdotool type --delay 30 'needle'
xdotool key alt+l
sleep 0.3
xdotool key Return
wait_window 'c\.txt' >/dev/null  # the first hit shown in its document: the list is complete
sleep 0.8                     # the dialog stays open, clear of the bottom window
screenshot "$E2E_TMP/results.png"
keep_shot "$E2E_TMP/results.png" search_results.png
# The rows of the list: runs of pixel rows with text (the grey "file (line): " prefixes) in the
# left part of the bottom window, above its tab strip. The window's client area comes from the window manager.
eval "$(xdotool getwindowgeometry --shell "$win")"
top=$((Y + HEIGHT - 260))
rows=$(text_rows "$E2E_TMP/results.png" $((X + 20)) "$top" 180 200)
row3=$(echo "$rows" | sed -n 3p)
[ -n "$row3" ] || fail "no third row in the search results: rows at $(echo $rows)"
jumped=""
for _ in 1 2 3; do  # a loaded machine may take the two clicks for two single ones
  xdotool mousemove $((X + 120)) "$row3" click --repeat 2 --delay 80 1
  for _ in $(seq 30); do
    [[ "$(xdotool getwindowname "$win" 2>/dev/null)" =~ d\.txt ]] && { jumped=1; break; }
    sleep 0.1
  done
  [ -n "$jumped" ] && break
done
[ -n "$jumped" ] || fail "the double-click on the third row did not bring d.txt to the front"
sleep 0.3
xdotool type 'Q'
xdotool key ctrl+s
wait_file_bytes "$d" 'none\nQ three\n' || fail "the double-click did not open the third hit: $(cat "$d")"
screenshot "$E2E_TMP/jumped.png"
keep_shot "$E2E_TMP/jumped.png" search_results_jump.png
xdotool key alt+F4
sleep 0.5
wait_exit || fail "the editor exited with an error after the results page"
echo "search: find, find again, replace all over two files, incremental search and the results page work"
