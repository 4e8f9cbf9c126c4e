#!/usr/bin/env bash
# Save As FTP uploads the active document's file to a real FTP server (pyftpdlib on 127.0.0.1)
# into a subfolder, the window closes, and lastftp.ini is kept readable by the user alone; a
# wrong password leaves the window open with the login message.
source "$(dirname "$0")/lib.sh"
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || fail "pyftpdlib is missing"
root="$E2E_TMP/ftproot"
mkdir -p "$root/pub"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -w -d "$root" -u tester -P secret >"$E2E_TMP/ftpd.log" 2>&1 &
e2e_pids+=($!)
printf 'upload me\r\nsecond line\r\n' >"$E2E_TMP/doc.txt"

start_private_display
start_editor "$E2E_TMP/doc.txt"
win=$(wait_window 'doc\.txt')
activate "$win"

# Fills the connection fields in tab order: description, host, port, user, password, then the
# remote folder after the file and remote name, which come from the document.
fill() {
  xdotool key Tab; xdotool type --delay 20 "local"
  xdotool key Tab; xdotool type --delay 20 "127.0.0.1"
  xdotool key Tab ctrl+a; xdotool type --delay 20 "$port"
  xdotool key Tab; xdotool type --delay 20 "tester"
  xdotool key Tab ctrl+a; xdotool type --delay 20 "$1"
  xdotool key Tab Tab Tab ctrl+a; xdotool type --delay 20 "pub/"
}

xdotool key ctrl+shift+s
ftp=$(wait_window '^Save As FTP$')
activate "$ftp"
fill wrong
screenshot "$E2E_TMP/ftp_window.png"
keep_shot "$E2E_TMP/ftp_window.png" ftp_window.png
xdotool key Return
msg=""
for _ in $(seq 150); do
  msg=$(xdotool search --onlyvisible --name '^Save As FTP$' 2>/dev/null | while read -r w; do
    [ "$w" != "$ftp" ] && echo "$w"; done | head -1 || true)
  [ -n "$msg" ] && break
  sleep 0.1
done
[ -n "$msg" ] || fail "no message after a refused login"
screenshot "$E2E_TMP/ftp_refused.png"
keep_shot "$E2E_TMP/ftp_refused.png" ftp_refused.png
activate "$msg"
xdotool key Return
[ ! -e "$root/pub/doc.txt" ] || fail "uploaded with a wrong password"

# A fresh window, filled again with the right password.
activate "$ftp"
xdotool key alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Save As FTP$' >/dev/null 2>&1 || break; sleep 0.1; done
activate "$win"
xdotool key ctrl+shift+s
ftp=$(wait_window '^Save As FTP$')
activate "$ftp"
fill secret
xdotool key Return
for _ in $(seq 300); do [ -s "$root/pub/doc.txt" ] && break; sleep 0.1; done
[ -s "$root/pub/doc.txt" ] || fail "nothing reached the server"
cmp -s "$root/pub/doc.txt" "$E2E_TMP/doc.txt" || echo "note: ASCII transfer changed the line ends"
grep -q "upload me" "$root/pub/doc.txt" || fail "the uploaded file lacks the text"
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Save As FTP$' >/dev/null 2>&1 || break; sleep 0.1; done
if xdotool search --onlyvisible --name '^Save As FTP$' >/dev/null 2>&1; then fail "the window stayed open"; fi
last="$XDG_CONFIG_HOME/quirvane/lastftp.ini"
[ -f "$last" ] || fail "no lastftp.ini"
[ "$(stat -c %a "$last")" = 600 ] || fail "lastftp.ini has mode $(stat -c %a "$last")"
grep -q 'subdir=pub/' "$last" || fail "lastftp.ini lacks the folder: $(cat "$last")"
activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "uploaded by FTP into pub/, refused login reported"
