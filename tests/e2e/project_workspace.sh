#!/usr/bin/env bash
# A project named on the command line opens its files with the right one active; edits, caret
# and the project's state come back when the program starts again with the project; the file
# panel's Files page opens a file on double-click.
source "$(dirname "$0")/lib.sh"

work="$E2E_TMP/work"
mkdir -p "$work/sub"
for i in $(seq 1 40); do echo "alpha line $i"; done >"$work/a.txt"
printf 'int main() { return 0; }\n' >"$work/b.c"
printf '[General]\r\nSignature=Quirvane project file\r\nFilesCount=3\r\nActiveFile=1\r\nMaximized=0\r\nRelativePath=0\r\nRoot=\r\n\r\n[File1]\r\nName=a.txt\r\nOpen=1\r\nCursorX=0\r\nCursorY=5\r\n\r\n[File2]\r\nName=b.c\r\nOpen=1\r\n\r\n[File3]\r\nName=sub\\c.txt\r\nOpen=0\r\n' >"$work/my.cpr"

start_private_display
cd "$work"

# First run: a.txt is active with the caret on line 6; typing goes there.
start_editor my.cpr
win=$(wait_window "Quirvane - my.cpr")
activate "$win"
sleep 1
screenshot "$E2E_TMP/opened.png"
keep_shot "$E2E_TMP/opened.png" project_opened.png
xdotool type --delay 30 "HELLO"
xdotool key ctrl+s
sleep 0.5
[ "$(sed -n 6p "$work/a.txt")" = "HELLOalpha line 6" ] || fail "typing did not reach line 6 of a.txt: $(sed -n 6p "$work/a.txt")"
xdotool key alt+x
wait_exit || fail "the editor failed on exit"

grep -q $'^ActiveFile=1\r$' my.cpr || fail "ActiveFile not written: $(cat my.cpr)"
grep -q $'^Name=a.txt\r$' my.cpr || fail "a.txt not written relative: $(cat my.cpr)"
grep -q $'^CursorX=5\r$' my.cpr || fail "caret column not recorded: $(cat my.cpr)"
grep -q $'^Name=sub/c.txt\r$' my.cpr || fail "the missing entry was dropped: $(cat my.cpr)"

# Second run: the caret is back after HELLO in a.txt, which is active again.
start_editor my.cpr
win=$(wait_window "Quirvane - my.cpr")
activate "$win"
sleep 1
xdotool type --delay 30 "X"
xdotool key ctrl+s
sleep 0.5
[ "$(sed -n 6p "$work/a.txt")" = "HELLOXalpha line 6" ] || fail "the caret was not restored: $(sed -n 6p "$work/a.txt")"

# The file panel shows the Files page at the program's folder; a double-click on a file in its
# list opens it and puts the keyboard into it.
echo "panel file" >"$QUIRVANE_HOME/panel.txt"
xdotool key alt+x
wait_exit || fail "the editor failed on exit"
grep -q $'^ActiveFile=1\r$' my.cpr || fail "ActiveFile lost on the second run: $(cat my.cpr)"
start_editor
win=$(wait_window "^Quirvane$")
activate "$win"
sleep 1.5
screenshot "$E2E_TMP/files.png"
keep_shot "$E2E_TMP/files.png" project_files_page.png
# The rows of the panel's lists are found by their selection colour, so the layout of the
# window around the panel does not matter: click the tree's selected folder, Tab into the file
# list and select its first row with Space, then double-click that row.
click_selected_row_in_panel() {  # $1 screenshot, $2 the row must lie below this y, $3 clicks
  local at top=$((Y + 40))
  [ "$2" -lt "$top" ] || top=$(($2 + 10))
  at=$(convert "$1" -crop "200x$((Y + HEIGHT - top))+$((X + 5))+$top" +repage -fill black +opaque '#308CC6' \
         -fill white -opaque '#308CC6' -format '%@' info:)
  [[ "$at" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local y=$((top + BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
  xdotool mousemove "$((X + 30))" "$y" click --repeat "$3" --delay 80 1
  echo "$y"
}
# The tree lists folders in the background and scrolls to the shown one once they are read:
# wait until the screen stands still.
for _ in $(seq 20); do
  sleep 0.5
  screenshot "$E2E_TMP/files2.png"
  [ "$(compare -metric AE "$E2E_TMP/files.png" "$E2E_TMP/files2.png" null: 2>&1)" = "0" ] && break
  mv "$E2E_TMP/files2.png" "$E2E_TMP/files.png"
done
eval "$(xdotool getwindowgeometry --shell "$win")"
opened=""
for _ in $(seq 6); do
  tree_row=$(click_selected_row_in_panel "$E2E_TMP/files.png" 0 1) || fail "no selected folder in the tree"
  sleep 0.3
  xdotool key Tab space
  # The blue row below the tree's is the file list's; a busy machine may take a moment to show it.
  sleep 0.8
  screenshot "$E2E_TMP/list_selected.png"
  click_selected_row_in_panel "$E2E_TMP/list_selected.png" "$tree_row" 2 >/dev/null || continue
  for _ in $(seq 20); do
    xdotool search --onlyvisible --name 'panel\.txt' >/dev/null 2>&1 && { opened=1; break; }
    sleep 0.2
  done
  [ -n "$opened" ] && break
done
[ -n "$opened" ] || fail "no selected row in the file list, or its double-click opened nothing"
xdotool type --delay 30 "Z"
xdotool key ctrl+s
sleep 0.5
screenshot "$E2E_TMP/opened_from_panel.png"
keep_shot "$E2E_TMP/opened_from_panel.png" project_opened_from_panel.png
[ "$(head -c 11 "$QUIRVANE_HOME/panel.txt")" = "Zpanel file" ] || fail "double-click did not open panel.txt: $(cat "$QUIRVANE_HOME/panel.txt")"
xdotool key alt+x
wait_exit || fail "the editor failed on exit"
echo "PASS"
