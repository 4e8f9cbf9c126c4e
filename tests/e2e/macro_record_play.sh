#!/usr/bin/env bash
# Macros as a user meets them: a macro from "default.mac" edits and saves a file from the
# command line (/M with /S /E); a macro recorded with Record Macro and real key presses plays
# by its hotkey, and is written to "default.mac" when the user agrees at exit.
source "$(dirname "$0")/lib.sh"
start_private_display

# 1. /M "Name" /S /E: the named macro plays in the file, which is saved; the program ends.
mac="$QUIRVANE_HOME/default.mac"
printf '\r\nMacroBegin(Name:"Comment two"; Disabled:"1"; Shortcut:"Shift+Ctrl+K")\r\n  ecLineStart\r\n  ecString("// ")\r\n  ecDown\r\n  ecLineStart\r\n  ecString("// \\"q\\"")\r\nMacroEnd\r\n\r\n' >"$mac"
f="$E2E_TMP/file.txt"
printf 'one\ntwo\nthree\n' >"$f"
start_editor "$f" /M '"comment TWO "' /S /E
wait_exit || fail "the /M run exited with an error: $(cat "$E2E_TMP/editor.log")"
cmp -s "$f" <(printf '// one\n// "q"two\nthree\n') || fail "/M did not edit and save the file: $(od -c "$f")"

# 2. Record with the dialog and real keys; play by the hotkey in the same document.
g="$E2E_TMP/rec.txt"
printf 'alpha\nbeta\ngamma\n' >"$g"
start_editor "$g"
win=$(wait_window 'rec\.txt')
activate "$win"
xdotool key ctrl+F8
dlg=$(wait_window 'Start Macro Recording')
activate "$dlg"
xdotool type --delay 30 'Bullet'
xdotool key Tab
xdotool key shift+ctrl+b
xdotool key Return
sleep 0.5
activate "$win"
xdotool key Home
xdotool type --delay 30 '* '
xdotool key Down
screenshot "$E2E_TMP/recording.png"
keep_shot "$E2E_TMP/recording.png" macro_recording.png
xdotool key ctrl+F8
xdotool key shift+ctrl+b shift+ctrl+b
xdotool key ctrl+s
wait_file_bytes "$g" '* alpha\n* beta\n* gamma\n' || fail "the recorded macro did not play: $(od -c "$g")"

# 3. At exit the changed macros are offered for saving; Yes writes them (the /M macro kept).
xdotool key alt+F4
sleep 0.7
sleep 0.3
xdotool key Return
wait_exit || fail "the recording run exited with an error"
grep -q 'MacroBegin(Name:"Bullet"; Disabled:"0"; Shortcut:"Shift+Ctrl+B")' "$mac" || fail "no Bullet macro in: $(cat "$mac")"
grep -q '^  ecLineStart' "$mac" && grep -q '^  ecString("\* ")' "$mac" && grep -q '^  ecDown' "$mac" \
  || fail "the recorded steps are not in: $(cat "$mac")"
grep -q 'Name:"Comment two"; Disabled:"1"' "$mac" || fail "the macro read at start was lost: $(cat "$mac")"
echo "macro record/play ok"
