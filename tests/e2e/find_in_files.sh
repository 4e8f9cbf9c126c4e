#!/usr/bin/env bash
# Find in Files as a user does it, with real key presses: the Search menu's item opens the File
# Find window, a phrase and a folder are typed, Alt+F searches, the search results page fills
# with every hit in mask order, and a double-click on a row opens that file at its hit (typing
# replaces the selected hit, checked in the bytes the editor saves).
source "$(dirname "$0")/lib.sh"
start_private_display

tree="$E2E_TMP/tree"
mkdir -p "$tree/sub"
printf 'first line\nthe marker here\n' >"$tree/one.txt"
printf 'marker at start\nx\ny marker\n' >"$tree/two.txt"
printf 'marker in a subfolder\n' >"$tree/sub/deep.txt"
printf 'zero\0marker\n' >"$tree/binary.dat"
start_file="$E2E_TMP/start.txt"
printf 'nothing\n' >"$start_file"

start_editor "$start_file"
win=$(wait_window 'start\.txt')
activate "$win"
xdotool key ctrl+shift+e  # the file panel goes, so only the results' rows have text in the left part
sleep 0.3

# Opens the Search menu and takes its last item (Find in Files); a loaded machine may drop a press.
ff=""
for _ in 1 2 3; do
  activate "$win"
  xdotool key alt+s
  sleep 0.4
  xdotool key Up Return
  for _ in $(seq 40); do
    ff=$(xdotool search --onlyvisible --name '^Find in Files$' 2>/dev/null | head -1 || true)
    [ -n "$ff" ] && break
    sleep 0.1
  done
  [ -n "$ff" ] && break
  xdotool key Escape Escape
done
[ -n "$ff" ] || fail "the Search menu's Find in Files did not show the File Find window"
activate "$ff"
xdotool type --delay 30 'marker'
xdotool key Tab
xdotool type --delay 10 "$tree"
xdotool key alt+f
# The window's caption reads "Busy searching..." until the search has ended.
sleep 0.5
wait_window '^Find in Files$' >/dev/null
sleep 0.5
screenshot "$E2E_TMP/find_in_files.png"
keep_shot "$E2E_TMP/find_in_files.png" find_in_files.png

eval "$(xdotool getwindowgeometry --shell "$win")"
top=$((Y + HEIGHT - 260))
rows=$(text_rows "$E2E_TMP/find_in_files.png" $((X + 20)) "$top" 180 200)
n=$(echo "$rows" | grep -c . || true)
[ "$n" -eq 3 ] || fail "expected 3 rows of hits (one.txt, two.txt twice; not the subfolder, not the binary file), saw $n at $(echo $rows)"
# Rows follow the file system's order of one.txt and two.txt; the row of "y marker" is the one
# whose hit is in column 3 of line 3 of two.txt. Double-click each row until two.txt is shown at it.
jumped=""
for row in $rows; do
  for _ in 1 2 3; do  # a loaded machine may take the two clicks for two single ones
    xdotool mousemove $((X + 120)) "$row" click --repeat 2 --delay 80 1
    sleep 0.6
    name=$(xdotool getwindowname "$win" 2>/dev/null || true)
    [[ "$name" =~ (one|two)\.txt ]] && break
  done
  xdotool type 'Q'
  xdotool key ctrl+s
  sleep 0.5
done
wait_file_bytes "$tree/one.txt" 'first line\nthe Q here\n' || fail "one.txt: the hit was not selected after the double-click: $(cat "$tree/one.txt")"
wait_file_bytes "$tree/two.txt" 'Q at start\nx\ny Q\n' || fail "two.txt: the hits were not selected after the double-clicks: $(cat "$tree/two.txt")"
screenshot "$E2E_TMP/find_in_files_jumped.png"
keep_shot "$E2E_TMP/find_in_files_jumped.png" find_in_files_jumped.png
xdotool key alt+F4
sleep 0.5
wait_exit || fail "the editor exited with an error after Find in Files"
echo "find in files: the window searched the folder, the results page filled and each row opened its hit"
