#!/usr/bin/env bash
# A second start while the program asks "Save changes?" on closing waits for the answer: after
# Cancel the running program opens the name; after No the program ends, the second start opens
# its own window with the name, and no empty placeholder file is left behind.
source "$(dirname "$0")/lib.sh"
start_private_display
printf 'kept\n' >"$E2E_TMP/a.txt"
printf 'other\n' >"$E2E_TMP/b.txt"
start_editor "$E2E_TMP/a.txt"
win=$(wait_window 'a\.txt')
activate "$win"
xdotool type --delay 40 'x'
sleep 0.3

# Asks to close the program (a.txt is modified); prints the question's window.
ask_to_close() {
  activate "$win"
  xdotool key alt+F4
  local question=""
  for _ in $(seq 50); do
    question=$(xdotool search --onlyvisible --class quirvane 2>/dev/null | while read -r w; do
      [ "$w" != "$win" ] && { echo "$w"; break; }; done || true)
    [ -n "$question" ] && break
    sleep 0.1
  done
  [ -n "$question" ] || fail "no question was asked"
  echo "$question"
}

# Cancel: the waiting second start hands its name over to the program that keeps running.
question=$(ask_to_close)
"$QV_BIN" "$E2E_TMP/b.txt" >"$E2E_TMP/second1.log" 2>&1 &
second=$!
e2e_pids+=($second)
sleep 1.5
kill -0 "$second" 2>/dev/null || fail "the second start did not wait for the answer"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second start still waits after Cancel"
wait "$second" || fail "the second start failed after Cancel: $(cat "$E2E_TMP/second1.log")"
wait_window 'b\.txt' >/dev/null
kill -0 "$QV_PID" || fail "the program ended after Cancel"

# No: the program ends without the new name; the second start runs with it.
question=$(ask_to_close)
cd "$E2E_TMP"
"$QV_BIN" new.txt >"$E2E_TMP/second2.log" 2>&1 &
second=$!
e2e_pids+=($second)
sleep 1.5
[ ! -e "$E2E_TMP/new.txt" ] || fail "the closing program made a placeholder for the handed-over name"
screenshot "$E2E_TMP/closing.png"
keep_shot "$E2E_TMP/closing.png" handover_while_closing.png
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key alt+n
wait_exit || fail "the program did not end after No"
[ "$(cat "$E2E_TMP/a.txt")" = "kept" ] || fail "a.txt changed after No"
own=$(wait_window 'new\.txt')
kill -0 "$second" || fail "the second start did not stay as the running program"
screenshot "$E2E_TMP/own_window.png"
keep_shot "$E2E_TMP/own_window.png" handover_own_window.png
QV_PID=$second
activate "$own"
xdotool key alt+F4
wait_exit || fail "the second program did not end"
[ ! -e "$E2E_TMP/new.txt" ] || fail "an empty placeholder file was left behind"
echo "a second start during the close question waited, then reached the program that runs"
