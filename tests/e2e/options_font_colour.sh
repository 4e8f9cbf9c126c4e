#!/usr/bin/env bash
# Environment Options with real keys: a larger editor font and a new colour for C++ comments,
# OK, and the open document repaints with both (checked in screenshots before and after).
source "$(dirname "$0")/lib.sh"
start_private_display

printf '// ccccccccccccccccccccccc\nint char while break return true\n' >"$E2E_TMP/code.cpp"
start_editor "$E2E_TMP/code.cpp"
win=$(wait_window 'code\.cpp')
activate "$win"
sleep 0.5
screenshot "$E2E_TMP/before.png"
keep_shot "$E2E_TMP/before.png" options_before.png

# Height of the blue keywords' box: it grows with the font.
keyword_height() {
  local box
  box=$(convert "$1" -fill black +opaque '#0000FF' -format '%@' info:)
  [[ "$box" =~ ^[0-9]+x([0-9]+)\+ ]] || fail "no blue keywords in $1"
  echo "${BASH_REMATCH[1]}"
}
magenta() { convert "$1" -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' -format '%[fx:round(mean*w*h)]' info:; }
before_height=$(keyword_height "$E2E_TMP/before.png")
[ "$(magenta "$E2E_TMP/before.png")" -eq 0 ] || fail "magenta on screen before the change"

# Options > Environment Options...
xdotool key alt+o
sleep 0.3
xdotool key e
dlg=$(wait_window '^Options$')
activate "$dlg"
# Editor page: the font list and the size by their labels' letters.
xdotool key ctrl+Tab
sleep 0.3
xdotool key alt+f
xdotool type --delay 60 'DejaVu'
sleep 0.2
xdotool key alt+s ctrl+a
xdotool type --delay 50 '16'
sleep 0.2
# Colors page: the document's highlighter is chosen; the Comment attribute gets magenta.
xdotool key ctrl+Tab
sleep 0.3
xdotool key alt+h Tab Tab
sleep 0.2
xdotool type --delay 80 'Com'
sleep 0.3
xdotool key alt+f  # a button behind a label's letter is pressed by it
colour=$(wait_window '^Select Colou?r$')
activate "$colour"
sleep 0.3
xdotool key alt+h ctrl+a
xdotool type --delay 50 '#ff00ff'
xdotool key Return
sleep 0.5
screenshot "$E2E_TMP/dialog.png"
keep_shot "$E2E_TMP/dialog.png" options_dialog.png
# OK: Return from a text field presses the dialog's default button.
activate "$dlg"
xdotool key alt+k Return
sleep 1
screenshot "$E2E_TMP/after.png"
keep_shot "$E2E_TMP/after.png" options_after.png

after_height=$(keyword_height "$E2E_TMP/after.png")
[ "$after_height" -gt "$before_height" ] || fail "the font did not grow: keyword height $before_height, then $after_height"
[ "$(magenta "$E2E_TMP/after.png")" -gt 50 ] || fail "the comment is not painted in the new colour"

xdotool key alt+F4
wait_exit || fail "the editor did not end cleanly"
echo "PASS"
