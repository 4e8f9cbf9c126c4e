#!/usr/bin/env bash
# Ctrl+W closes the active document: an unchanged one at once, a changed one after "Save
# changes?" is answered No, leaving the file on disk as it was; Qt reports no ambiguous key.
source "$(dirname "$0")/lib.sh"
start_private_display
printf 'one\n' >"$E2E_TMP/a.txt"
printf 'two\n' >"$E2E_TMP/b.txt"
start_editor "$E2E_TMP/a.txt" "$E2E_TMP/b.txt"
win=$(wait_window 'b\.txt')
activate "$win"
xdotool key ctrl+w
for _ in $(seq 50); do [[ "$(xdotool getwindowname "$win")" =~ a\.txt ]] && break; sleep 0.1; done
[[ "$(xdotool getwindowname "$win")" =~ a\.txt ]] || fail "Ctrl+W left '$(xdotool getwindowname "$win")'"
xdotool type --delay 40 'x'
wait_window 'a\.txt \*' >/dev/null
xdotool key ctrl+w
question=""
for _ in $(seq 50); do
  question=$(xdotool search --onlyvisible --class quirvane 2>/dev/null | while read -r w; do
    [ "$w" != "$win" ] && { echo "$w"; break; }; done || true)
  [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || fail "no save question after Ctrl+W on a changed document"
screenshot "$E2E_TMP/question.png"
keep_shot "$E2E_TMP/question.png" ctrl_w_question.png
activate "$question"
xdotool key alt+n
for _ in $(seq 50); do [ "$(xdotool getwindowname "$win")" = "Quirvane" ] && break; sleep 0.1; done
[ "$(xdotool getwindowname "$win")" = "Quirvane" ] || fail "the changed document stayed: '$(xdotool getwindowname "$win")'"
[ "$(cat "$E2E_TMP/a.txt")" = "one" ] || fail "a.txt changed on disk"
[ "$(cat "$E2E_TMP/b.txt")" = "two" ] || fail "b.txt changed on disk"
activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
! grep -q "Ambiguous shortcut" "$E2E_TMP/editor.log" || fail "$(grep "Ambiguous shortcut" "$E2E_TMP/editor.log")"
echo "Ctrl+W closed both documents"
