# The output console under load and stopped by hand: a script printing 100,000 lines runs with
# F9 while the window stays usable, and a script that never ends is stopped with Terminate.
source "$(dirname "$0")/lib.sh"
shots="$E2E_TMP"
mkdir -p "$E2E_TMP/work"
big="$E2E_TMP/work/big.sh"
forever="$E2E_TMP/work/forever.sh"
printf 'seq 100000\n' >"$big"
printf 'echo started\nwhile :; do sleep 1; done\n' >"$forever"

# Pixels of the selection colour in the lower part of a screenshot: the console's selected line.
selected() {
  convert "$1" -crop 1280x360+0+540 +repage -fill black +opaque '#308CC6' -fill white -opaque '#308CC6' \
    -format '%[fx:int(mean*w*h)]' info:
}

start_private_display
start_editor "$big" "$forever"
win=$(wait_window '^Quirvane')
activate "$win"
xdotool key ctrl+shift+e  # the file panel goes, so the tabs stand where the clicks below expect them
sleep 0.3
xdotool key ctrl+Tab
sleep 0.3
start=$(date +%s%N)
xdotool key F9
done_at=""
for _ in $(seq 300); do
  screenshot "$shots/big.png"
  if [ "$(selected "$shots/big.png")" -gt 0 ]; then done_at=$(date +%s%N); break; fi
  sleep 0.2
done
[ -n "$done_at" ] || fail "the 100,000-line run did not end within a minute"
keep_shot "$shots/big.png" user_command_100000.png
echo "100,000 lines shown in $(( (done_at - start) / 1000000 )) ms"
kill -0 "$QV_PID" || fail "the editor ended"

# The never-ending script, in the second tab.
xdotool mousemove 340 199 click 1
sleep 0.5
xdotool key F9
sleep 2
screenshot "$shots/forever.png"
keep_shot "$shots/forever.png" user_command_forever.png
pgrep -f "^bash $forever" >/dev/null || fail "the never-ending script is not running"
# Into the console's list, then Tab to Terminate and press it.
xdotool mousemove 600 705 click 1
sleep 0.3
xdotool key Tab
sleep 0.2
xdotool key space
for _ in $(seq 50); do pgrep -f "^bash $forever" >/dev/null || break; sleep 0.2; done
sleep 0.5
screenshot "$shots/terminated.png"
keep_shot "$shots/terminated.png" user_command_terminated.png
pgrep -f "^bash $forever" >/dev/null && fail "Terminate did not stop the script"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "100,000 lines shown, a never-ending command stopped with Terminate"
