#!/usr/bin/env bash
# The shipped HTML preview: its Plugins menu shortcut shows the open page in a Plug Panel tab,
# and a change typed and saved shows up there; the word-count tab comes up beside it.
source "$(dirname "$0")/lib.sh"
start_private_display

# Pixels of exactly colour $2 in screenshot $1.
pixels() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:; }
# Waits up to 5 s for the screen to show at least 300 pixels of colour $1; the shot is in $2.
wait_colour() {
  for _ in $(seq 25); do
    screenshot "$2"
    [ "$(pixels "$2" "$1")" -ge 300 ] && return 0
    sleep 0.2
  done
  return 1
}

cell() { printf '<table><tr><td bgcolor="%s" width="240" height="60">%s</td></tr></table>' "$1" "$2"; }
cell '#12ab34' 'Preview of the page' >"$E2E_TMP/page.html"
start_editor "$E2E_TMP/page.html"
win=$(wait_window 'page\.html')
activate "$win"
screenshot "$E2E_TMP/before.png"
[ "$(pixels "$E2E_TMP/before.png" '#12ab34')" -lt 100 ] || fail "the page is rendered before the preview was asked for"

xdotool key ctrl+alt+p
wait_colour '#12ab34' "$E2E_TMP/shown.png" || fail "the Plug Panel does not show the page"
keep_shot "$E2E_TMP/shown.png" html_preview_shown.png

# The user replaces the page's text and saves: the preview follows the save.
activate "$win"
xdotool key ctrl+a
xdotool type --delay 20 "$(cell '#3412ab' 'Saved again')"
xdotool key ctrl+s
wait_colour '#3412ab' "$E2E_TMP/saved.png" || fail "the preview did not follow the save"
[ "$(pixels "$E2E_TMP/saved.png" '#12ab34')" -lt 100 ] || fail "the preview still shows the old page"
grep -q '#3412ab' "$E2E_TMP/page.html" || fail "the typed page was not saved"
keep_shot "$E2E_TMP/saved.png" html_preview_saved.png

# The word count comes up as a second tab.
xdotool key ctrl+alt+w
sleep 1
screenshot "$E2E_TMP/wordcount.png"
keep_shot "$E2E_TMP/wordcount.png" html_preview_wordcount.png
grep -q 'plgwordcount.so' "/proc/$QV_PID/maps" || fail "the word count was not loaded"

xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "the preview shows the page and follows its saves"
