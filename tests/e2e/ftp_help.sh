#!/usr/bin/env bash
# The "?" button of the Save As FTP window opens its help page in the desktop's browser (a
# stand-in xdg-open records the address), and the page of keys is written only once help opens.
source "$(dirname "$0")/lib.sh"
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<SH
#!/bin/sh
echo "\$1" >>"$E2E_TMP/opened.txt"
SH
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
printf 'text\n' >"$E2E_TMP/doc.txt"
# A page of keys already in the program folder: the start leaves it, opening help rewrites it.
mkdir -p "$QUIRVANE_HOME/help"
echo "old page" >"$QUIRVANE_HOME/help/Keyboard.htm"

start_private_display
start_editor "$E2E_TMP/doc.txt"
win=$(wait_window 'doc\.txt')
activate "$win"
[ -f "$QUIRVANE_HOME/help/SaveAsFTP.htm" ] || fail "the help page is not in the program folder"
grep -q "old page" "$QUIRVANE_HOME/help/Keyboard.htm" || fail "the page of keys was written at start"

xdotool key ctrl+shift+s
ftp=$(wait_window '^Save As FTP$')
activate "$ftp"
screenshot "$E2E_TMP/ftp_window.png"
keep_shot "$E2E_TMP/ftp_window.png" ftp_help_window.png
# "?" is the last button, at the right end of the bottom row.
eval "$(xdotool getwindowgeometry --shell "$ftp")"
xdotool mousemove --window "$ftp" $((WIDTH - 25)) $((HEIGHT - 22)) click 1
for _ in $(seq 50); do [ -s "$E2E_TMP/opened.txt" ] && break; sleep 0.1; done
[ -s "$E2E_TMP/opened.txt" ] || fail "no page was opened"
grep -q 'help/SaveAsFTP\.htm$' "$E2E_TMP/opened.txt" || fail "opened $(cat "$E2E_TMP/opened.txt")"
grep -q "<kbd>Ctrl+S</kbd>" "$QUIRVANE_HOME/help/Keyboard.htm" || fail "the page of keys was not written when help opened"

activate "$ftp"
xdotool key alt+F4
activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "the FTP window's ? opened SaveAsFTP.htm"
