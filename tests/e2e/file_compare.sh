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
# Escape closes the results window; the editor stays.
xdotool key Escape
for _ in $(seq 30); do xdotool search --name '^Compare Results$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Compare Results$' >/dev/null 2>&1 && fail "Escape did not close the results window"
kill -0 "$QV_PID" || fail "the editor ended"
echo "compared, moved to the next difference, closed"
