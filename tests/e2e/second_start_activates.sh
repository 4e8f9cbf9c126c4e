#!/usr/bin/env bash
# A second start without arguments brings the running program to the front: out of minimised,
# and from behind another window that has the focus.
source "$(dirname "$0")/lib.sh"
start_private_display
printf 'text\n' >"$E2E_TMP/a.txt"
start_editor "$E2E_TMP/a.txt"
win=$(wait_window 'a\.txt')
xlogo -geometry 900x700+50+50 >/dev/null 2>&1 &
e2e_pids+=($!)
other=""
for _ in $(seq 50); do other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -1 || true); [ -n "$other" ] && break; sleep 0.1; done
[ -n "$other" ] || fail "no other window"

# Waits until the editor's window has the focus; fails with $1 otherwise.
expect_editor_in_front() {
  for _ in $(seq 50); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] && return 0
    sleep 0.1
  done
  fail "$1 (active: $(xdotool getactivewindow getwindowname 2>/dev/null))"
}

xdotool windowminimize --sync "$win"
activate "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other window did not take the focus"
timeout 20 "$QV_BIN" || fail "the second start did not end cleanly"
expect_editor_in_front "the minimised program did not come to the front"
xprop -id "$win" _NET_WM_STATE | grep -q HIDDEN && fail "the window is still minimised"
sleep 1  # openbox animates the window out of its icon
screenshot "$E2E_TMP/restored.png"
keep_shot "$E2E_TMP/restored.png" second_start_restored.png

activate "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other window did not take the focus again"
DESKTOP_STARTUP_ID="e2e-launch-1_TIME$(date +%s)" timeout 20 "$QV_BIN" || fail "the second start with a startup id did not end cleanly"
expect_editor_in_front "the program behind another window did not come to the front"
kill -0 "$QV_PID" || fail "the running program ended"
echo "a second start brought the running program to the front"
