#!/usr/bin/env bash
# Plug-ins with real keys: a plug-in's menu shortcut loads it into a Plug Panel tab, the Plugins
# menu opens Manage Plugins, Space on a row loads that plug-in, and closing unloads both.
source "$(dirname "$0")/lib.sh"
fixtures="$(dirname "$QV_BIN")/tests/plugin_fixtures"
[ -f "$fixtures/plgtab.so" ] && [ -f "$fixtures/plgprobe.so" ] || fail "fixture plug-ins not built in $fixtures"
mkdir -p "$QUIRVANE_HOME/plugins/tabby" "$QUIRVANE_HOME/plugins/probe"
cp "$fixtures/plgtab.so" "$QUIRVANE_HOME/plugins/tabby/"
printf '[menu]\nshortcut=Ctrl+Alt+B\n' >"$QUIRVANE_HOME/plugins/tabby/tabby.ini"
cp "$fixtures/plgprobe.so" "$QUIRVANE_HOME/plugins/probe/"
export QV_TAB_LOG="$E2E_TMP/tab.log" QV_PROBE_LOG="$E2E_TMP/probe.log"
start_private_display

start_editor
win=$(wait_window 'Quirvane')
activate "$win"
sleep 0.5

xdotool key ctrl+alt+b
for _ in $(seq 50); do grep -q '^qvCreatePluginTab -1' "$QV_TAB_LOG" 2>/dev/null && break; sleep 0.1; done
grep -q '^qvCreatePluginTab -1' "$QV_TAB_LOG" 2>/dev/null || fail "Ctrl+Alt+B did not load the plug-in into a tab: $(cat "$QV_TAB_LOG" 2>/dev/null)"
sleep 0.5
screenshot "$E2E_TMP/panel.png"
keep_shot "$E2E_TMP/panel.png" plugin_panel.png

# Plugins menu, its first item: Manage Plugins.
xdotool key alt+u
sleep 0.5
screenshot "$E2E_TMP/menu.png"
keep_shot "$E2E_TMP/menu.png" plugin_menu.png
xdotool key Return
manage=$(wait_window '^Manage Plugins$')
activate "$manage"
# The list has the focus: typing finds the probe's row (shipped plug-ins are listed too), Space checks it.
xdotool key Home
xdotool type --delay 80 probe
xdotool key space
for _ in $(seq 50); do grep -q '^plgSetId' "$QV_PROBE_LOG" 2>/dev/null && break; sleep 0.1; done
sleep 0.3
screenshot "$E2E_TMP/manage.png"
keep_shot "$E2E_TMP/manage.png" plugin_manage.png
grep -q '^plgSetId' "$QV_PROBE_LOG" 2>/dev/null || fail "checking the row did not load the plug-in"

activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor did not end cleanly"
grep -q '^plgWinFree' "$QV_PROBE_LOG" || fail "the probe plug-in was not unloaded at shut-down"
grep -q '^plgWinFree' "$QV_TAB_LOG" || fail "the tab plug-in was not unloaded at shut-down"
echo "PASS"
