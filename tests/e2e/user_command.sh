# A C file with two errors compiled with F9 (User Command 1, the ready-made gcc set): the
# console shows gcc's lines, and a double-click on the second error puts the caret on its line.
source "$(dirname "$0")/lib.sh"
shots="$E2E_TMP"
src="$E2E_TMP/work/two.c"
mkdir -p "$E2E_TMP/work"
printf 'int main(void)\n{\n  int a = 1 +;\n    return "x" * a;\n}\n' >"$src"

start_private_display
start_editor "$src"
win=$(wait_window '^Quirvane')
activate "$win"
xdotool key F9
# The run ends with the last line selected and the focus in the console's list.
for _ in $(seq 100); do
  screenshot "$shots/run.png"
  convert "$shots/run.png" -crop 1280x400+0+500 +repage -fill black +opaque '#308CC6' -fill white -opaque '#308CC6' -format '%[fx:int(mean*w*h)]' info: | grep -qv '^0$' && break
  sleep 0.2
done
sleep 0.5
screenshot "$shots/run.png"
keep_shot "$shots/run.png" user_command_run.png
[ -x "$E2E_TMP/work/two" ] && fail "gcc made a program from a file with errors"
# Rows: "> Executing", "", "In function", line 3's error, line 4's error, "> Execution finished."
xdotool key Up
sleep 0.3
screenshot "$shots/selected.png"
keep_shot "$shots/selected.png" user_command_selected.png
# The console is the lower part of the window (the ruler's caret mark above has the same blue).
read -r x y < <(convert "$shots/selected.png" -crop 1280x400+0+500 +repage -fill black +opaque '#308CC6' txt:- | grep -m1 -i '308CC6' | sed 's/^\([0-9]*\),\([0-9]*\):.*/\1 \2/')
[ -n "${x:-}" ] || fail "no selected console line to click"
xdotool mousemove $((x + 60)) $((y + 500 + 4)) click --repeat 2 --delay 80 1
sleep 1
screenshot "$shots/jump.png"
keep_shot "$shots/jump.png" user_command_jump.png
xdotool type Z
xdotool key ctrl+s
want='    Zreturn "x" * a;'
for _ in $(seq 50); do [ "$(sed -n 4p "$src")" = "$want" ] && break; sleep 0.1; done
[ "$(sed -n 4p "$src")" = "$want" ] || fail "line 4 reads '$(sed -n 4p "$src")'"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "compiled with F9, double-clicked gcc's second error, typed at its line"
