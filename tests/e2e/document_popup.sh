#!/usr/bin/env bash
# A right click in the text opens the document pop-up menu: its Undo takes back what was typed,
# its Close closes the document, both chosen by their letters.
source "$(dirname "$0")/lib.sh"
start_private_display
printf 'one\n' >"$E2E_TMP/a.txt"
start_editor "$E2E_TMP/a.txt"
win=$(wait_window 'a\.txt')
activate "$win"
xdotool type --delay 40 'xy'
wait_window 'a\.txt \*' >/dev/null
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 400)) $((Y + 300)) click 3
sleep 0.5
screenshot "$E2E_TMP/popup.png"
keep_shot "$E2E_TMP/popup.png" document_popup.png
xdotool key u
for _ in $(seq 50); do [[ "$(xdotool getwindowname "$win")" =~ a\.txt\]$ ]] && break; sleep 0.1; done
[[ "$(xdotool getwindowname "$win")" =~ a\.txt\]$ ]] || fail "Undo from the pop-up left '$(xdotool getwindowname "$win")'"
xdotool mousemove $((X + 400)) $((Y + 300)) click 3
sleep 0.5
xdotool key e
for _ in $(seq 50); do [ "$(xdotool getwindowname "$win")" = "Quirvane" ] && break; sleep 0.1; done
[ "$(xdotool getwindowname "$win")" = "Quirvane" ] || fail "Close from the pop-up left '$(xdotool getwindowname "$win")'"
[ "$(cat "$E2E_TMP/a.txt")" = "one" ] || fail "a.txt changed on disk"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "pop-up menu undid the typing and closed the document"
