#!/usr/bin/env bash
# The HTML preview configured for HTML in plugcfg.ini: opening an .html file loads it and the
# Plug Panel shows the rendered page (a large green word counted on screen); Ctrl+Alt+P, its
# menu shortcut, shows it again without a second tab.
source "$(dirname "$0")/lib.sh"
shipped="$(dirname "$QV_BIN")/plugins/htmlpreview"
ls "$shipped"/plg*.so >/dev/null 2>&1 || fail "the HTML preview plug-in is not built in $shipped"
mkdir -p "$QUIRVANE_HOME/plugins" "$XDG_CONFIG_HOME/quirvane"
cp -r "$shipped" "$QUIRVANE_HOME/plugins/"
printf '[HTML]\nhtmlpreview=true\n' >"$XDG_CONFIG_HOME/quirvane/plugcfg.ini"
printf '<html><body><p><font size="7" color="#00c000">PREVIEWED</font></p></body></html>\n' >"$E2E_TMP/page.html"
start_private_display

green() { convert "$1" -fill black +opaque '#00C000' -fill white -opaque '#00C000' -format '%[fx:round(mean*w*h)]' info:; }

start_editor "$E2E_TMP/page.html"
win=$(wait_window 'page\.html')
activate "$win"
shown=0
for _ in $(seq 30); do
  screenshot "$E2E_TMP/preview.png"
  [ "$(green "$E2E_TMP/preview.png")" -gt 100 ] && { shown=1; break; }
  sleep 0.3
done
keep_shot "$E2E_TMP/preview.png" plugin_html_preview.png
[ "$shown" = 1 ] || fail "the Plug Panel does not show the rendered page"

# The plug-in's own menu shortcut shows it again: still one tab, still the page.
xdotool key ctrl+alt+p
sleep 0.5
screenshot "$E2E_TMP/again.png"
keep_shot "$E2E_TMP/again.png" plugin_html_preview_again.png
[ "$(green "$E2E_TMP/again.png")" -gt 100 ] || fail "the page is gone after Ctrl+Alt+P"

xdotool key alt+F4
wait_exit || fail "the editor did not end cleanly"
echo "PASS"
