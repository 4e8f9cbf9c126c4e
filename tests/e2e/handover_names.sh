#!/usr/bin/env bash
# Names handed to the running program arrive whole (TABs and blanks are part of a Linux file
# name) and are resolved as the file system does: through a linked folder, "lnk/../a.txt" is
# the file `cat` reads, and saving writes that file.
source "$(dirname "$0")/lib.sh"
start_private_display
w="$E2E_TMP/w"
mkdir -p "$w/real/sub"
ln -s "$w/real/sub" "$w/lnk"
printf 'beside the link\n' >"$w/a.txt"
printf 'above the target\n' >"$w/real/a.txt"
printf 'tab name\n' >"$w/x	y.txt"
printf 'lead name\n' >"$w/ lead.txt"
printf 'start\n' >"$w/start.txt"
start_editor "$w/start.txt"
wait_window 'start\.txt' >/dev/null

cd "$w"
timeout 20 "$QV_BIN" $'x\ty.txt' || fail "the second start with a TAB name did not end cleanly"
wait_window $'x\ty\\.txt' >/dev/null
timeout 20 "$QV_BIN" " lead.txt" || fail "the second start with a leading blank did not end cleanly"
wait_window '/ lead\.txt' >/dev/null
timeout 20 "$QV_BIN" lnk/../a.txt || fail "the second start through the link did not end cleanly"
win=$(wait_window 'real/a\.txt')
screenshot "$E2E_TMP/names.png"
keep_shot "$E2E_TMP/names.png" handover_names.png
for wrong in x y.txt lead.txt; do
  [ ! -e "$w/$wrong" ] || fail "a wrong file '$wrong' was made"
done

activate "$win"
xdotool key ctrl+End
xdotool type --delay 40 'saved'
xdotool key ctrl+s
wait_file_bytes "$w/real/a.txt" 'above the target\nsaved' || fail "the save did not reach real/a.txt: $(od -c "$w/real/a.txt" | head -3)"
[ "$(cat "$w/a.txt")" = "beside the link" ] || fail "the file beside the link changed"
kill -0 "$QV_PID" || fail "the running program ended"
echo "handed-over names arrived whole and resolved through the link"
