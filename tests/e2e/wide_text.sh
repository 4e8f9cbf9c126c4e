#!/usr/bin/env bash
# UTF-8 and wide characters with real key presses: Fill Block over a column of "é" and "o"
# writes whole characters; CJK characters take two cells for the caret and a column block; a
# 20 MB line under word wrap answers Page Up and Up near its end at once.
source "$(dirname "$0")/lib.sh"
start_private_display
u="$E2E_TMP/accents.txt"
w="$E2E_TMP/wide.txt"
printf 'h\xc3\xa9llo\nworld\n' >"$u"
printf '\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9ex\nabcdefgh\n' >"$w"

start_editor "$u"
win=$(wait_window 'accents\.txt')
activate "$win"
# Column mode; the block is the second character of both lines; fill it with X.
xdotool key ctrl+Home ctrl+l Right shift+Down shift+Right
xdotool key ctrl+i
sleep 1
screenshot "$E2E_TMP/fill_prompt.png"
keep_shot "$E2E_TMP/fill_prompt.png" wide_fill_prompt.png
xdotool type --delay 40 'X'
xdotool key Return
wait_window 'accents\.txt \*' >/dev/null
xdotool key ctrl+s
wait_file_bytes "$u" 'hXllo\nwXrld\n' || fail "Fill Block split a character: $(od -c "$u")"
xdotool key alt+F4
wait_exit || fail "the first run exited with an error"

start_editor "$w"
win=$(wait_window 'wide\.txt')
activate "$win"
# Three wide characters are six cells: Down from after them lands after "abcdef".
xdotool key ctrl+Home Right Right Right Down
xdotool type --delay 40 'Z'
wait_window 'wide\.txt \*' >/dev/null
# A column block from after "ab" up to line 1 and over its two wide characters spans four cells,
# so it takes "cdef" below them.
xdotool key ctrl+Home Down Right Right ctrl+l shift+Up shift+Right shift+Right
sleep 0.5
screenshot "$E2E_TMP/wide_block.png"
keep_shot "$E2E_TMP/wide_block.png" wide_column_block.png
xdotool key Delete
xdotool key ctrl+s
wait_file_bytes "$w" '\xe6\x97\xa5x\nabZgh\n' || fail "wide characters are not two cells: $(od -c "$w")"
xdotool key alt+F4
wait_exit || fail "the second run exited with an error"

# One line of 20 MB under word wrap: from its end, five Page Up and twenty Up, then a character.
long="$E2E_TMP/long.txt"
python3 -c "
import sys
piece = '{\"key\":\"value\",\"n\":12345,\"list\":[1,2,3]},'
sys.stdout.write(piece * (20 * 1024 * 1024 // len(piece)) + '\n')" >"$long"
start_editor "$long"
win=$(wait_window 'long\.txt')
activate "$win"
xdotool key ctrl+shift+w
sleep 1
xdotool key ctrl+End
sleep 1
cpu() { awk '{print $14 + $15}' "/proc/$QV_PID/stat"; }
before=$(cpu)
start=$(date +%s%N)
for _ in 1 2 3 4 5; do xdotool key Prior; done
for _ in $(seq 20); do xdotool key Up; done
xdotool type --delay 40 'Q'
wait_window 'long\.txt \*' >/dev/null
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
used=$(( ($(cpu) - before) * 1000 / $(getconf CLK_TCK) ))
screenshot "$E2E_TMP/long_wrapped.png"
keep_shot "$E2E_TMP/long_wrapped.png" wide_long_line_wrapped.png
echo "25 moves and a character near the end of the wrapped 20 MB line: ${elapsed} ms, ${used} ms of CPU"
# A full re-wrap of the line per key costs seconds; 25 of them would take minutes.
[ "$used" -lt 5000 ] || fail "moving by rows near the end of the wrapped line took ${used} ms of CPU"
xdotool key ctrl+s
for _ in $(seq 100); do grep -q 'Q' "$long" && break; sleep 0.1; done
grep -q 'Q' "$long" || fail "the typed character was not saved"
[ "$(wc -l <"$long")" = 1 ] || fail "the long line was split on saving"
xdotool key alt+F4
wait_exit || fail "the third run exited with an error"
echo "Fill Block writes whole characters; wide characters take two cells; the wrapped long line answers at once"
