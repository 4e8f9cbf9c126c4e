#!/usr/bin/env bash
# A screen reader hears typed, deleted and selected text through the accessibility bus, and
# offsets count characters (an emoji is one).
source "$(dirname "$0")/lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing (scripts/deps.sh)"
start_private_display
eval "$(dbus-launch --sh-syntax)"
e2e_pids+=("$DBUS_SESSION_BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
e2e_pids+=($!)
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
printf 'a\xf0\x9f\x98\x80b\nline two\n' >"$E2E_TMP/a11y.txt"
start_editor "$E2E_TMP/a11y.txt"
win=$(wait_window 'a11y\.txt')
activate "$win"
/usr/bin/python3 "$here/accessibility_probe.py" "$win" || fail "see above"
