#!/usr/bin/env bash
# Tools > Compare... compares the open document with a file from disk; Next difference scrolls
# the differing rows (yellow by default) into view in the Compare Results window.
source "$(dirname "$0")/lib.sh"
shots="$E2E_TMP"
a="$E2E_TMP/left.txt"
b="$E2E_TMP/right.txt"
for i in $(seq 1 300); do echo "line $i of the text"; done >"$a"
for i in $(seq 1 300); do
  if [ "$i" -ge 200 ] && [ "$i" -le 203 ]; then echo "line $i was changed"; else echo "line $i of the text"; fi
done >"$b"
# The dialog remembers its choices: the second source is the file from disk.
cat >"$E2E_TMP/compare.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Quirvane\\Quirvane\\Compare]
"File2Selection"=dword:00000002
"File2FromDiskFileName"="$b"
REG
"$QV_BIN" --import-settings "$E2E_TMP/compare.reg" || fail "settings import failed"

start_private_display
start_editor "$a"
win=$(wait_window '^Quirvane')
activate "$win"
# Tools, then Compare... by its underlined letter.
xdotool key alt+t
sleep 0.5
xdotool key o
dlg=$(wait_window '^File Compare$')
activate "$dlg"
screenshot "$shots/dialog.png"
keep_shot "$shots/dialog.png" compare_dialog.png
xdotool key Return
res=$(wait_window '^Compare Results$')
activate "$res"
sleep 1
screenshot "$shots/before.png"
keep_shot "$shots/before.png" compare_before.png
# Yellow backgrounds of changed rows: none on the first screen (the change is at line 200).
yellow() { convert "$1" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' -format '%[fx:int(mean*w*h)]' info:; }
[ "$(yellow "$shots/before.png")" -eq 0 ] || fail "changed rows shown before Next"
xdotool key alt+n
sleep 1
screenshot "$shots/next.png"
keep_shot "$shots/next.png" compare_next.png
[ "$(yellow "$shots/next.png")" -gt 1000 ] || fail "Next did not bring the changed rows into view"
# A double click on a changed row of the left side jumps to that line of left.txt in the editor:
# typed text lands at the start of line 201 and is saved there.
read -r x y < <(convert "$shots/next.png" -fill black +opaque '#FFFF00' txt:- | grep -m1 'FFFF00' | sed 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/')
[ -n "$x" ] || fail "no changed row to click"
xdotool mousemove $((x + 40)) $((y + 6)) click --repeat 2 --delay 80 1
sleep 1
[[ "$(xdotool getwindowname "$(xdotool getactivewindow)")" =~ ^Quirvane ]] || fail "the main window did not come to the front"
screenshot "$shots/jump.png"
keep_shot "$shots/jump.png" compare_jump.png
xdotool type X
xdotool key ctrl+s
for _ in $(seq 50); do [ "$(sed -n 201p "$a")" = "Xline 201 of the text" ] && break; sleep 0.1; done
[ "$(sed -n 201p "$a")" = "Xline 201 of the text" ] || fail "line 201 reads '$(sed -n 201p "$a")'"
# Escape closes the results window; the editor stays.
activate "$res"
xdotool key Escape
for _ in $(seq 30); do xdotool search --onlyvisible --name '^Compare Results$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Compare Results$' >/dev/null 2>&1 && fail "Escape did not close the results window"
kill -0 "$QV_PID" || fail "the editor ended"
# With the results open again, closing the main window ends the program.
activate "$win"
xdotool key alt+t
sleep 0.5
xdotool key o
dlg=$(wait_window '^File Compare$')
activate "$dlg"
xdotool key Return
wait_window '^Compare Results$' >/dev/null
activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "compared, moved to the next difference, jumped to the line, closed"
