#!/usr/bin/env bash
# A colour changed on the Colors page for a highlighter read from a definition file: OK rewrites
# the file, the document using the highlighter repaints, and the definition file open in another
# tab is reloaded at once, so saving that tab keeps the new colour (and no "changed by another
# program" question comes up for the program's own write).
source "$(dirname "$0")/lib.sh"
printf -- '-- cccccccccccccccccccccccc\nlocal x = 1\n' >"$E2E_TMP/a.lua"
chl="$QUIRVANE_HOME/Highlighters/Lua.chl"

start_private_display
start_editor "$chl" "$E2E_TMP/a.lua"
win=$(wait_window 'a\.lua')
activate "$win"
sleep 0.5
grep -q '^CommentCol: *clGray' "$chl" || fail "unexpected shipped comment colour: $(grep CommentCol "$chl")"

magenta() { convert "$1" -fuzz 20% -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' -format '%[fx:round(mean*w*h)]' info:; }

# Options > Environment Options..., Colors page, the Comment attribute of Lua gets magenta.
xdotool key alt+o
sleep 0.3
xdotool key e
dlg=$(wait_window '^Options$')
activate "$dlg"
xdotool key ctrl+Tab
sleep 0.3
xdotool key ctrl+Tab
sleep 0.3
xdotool key alt+h Tab Tab
sleep 0.2
xdotool type --delay 80 'Com'
sleep 0.3
xdotool key alt+f
colour=$(wait_window '^Select Colou?r$')
activate "$colour"
sleep 0.3
xdotool key alt+h ctrl+a
xdotool type --delay 50 '#ff00ff'
xdotool key Return
sleep 0.5
activate "$dlg"
xdotool key alt+k Return
sleep 1
screenshot "$E2E_TMP/after.png"
keep_shot "$E2E_TMP/after.png" definition_after.png
[ "$(magenta "$E2E_TMP/after.png")" -gt 50 ] || fail "the Lua comment is not painted in the new colour"
grep -q '^CommentCol:' "$chl" || fail "the definition file lost its comment colour"
grep -q '^CommentCol: *clGray' "$chl" && fail "the definition file was not rewritten"

# The definition file's tab: it shows the rewritten file; a change and Ctrl+S keep the colour.
xdotool key alt+1
sleep 1
if xdotool search --onlyvisible --name '^Quirvane$' >/dev/null 2>&1; then
  screenshot "$E2E_TMP/question.png"
  keep_shot "$E2E_TMP/question.png" definition_question.png
  fail "a question came up for the rewritten definition file"
fi
screenshot "$E2E_TMP/definition.png"
keep_shot "$E2E_TMP/definition.png" definition_tab.png
xdotool key ctrl+End Return
sleep 0.2
xdotool key ctrl+s
sleep 1
grep -q '^CommentCol: *clGray' "$chl" && fail "saving the tab wrote the old colour back"
grep -q '^CommentCol:' "$chl" || fail "the saved definition file has no comment colour"

activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor did not end cleanly"
echo "PASS"
