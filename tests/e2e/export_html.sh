#!/usr/bin/env bash
# File > Export > HTML on a C++ file writes a page that a real XML parser reads and whose text is
# the document's; the script options write HTML and RTF without a window and refuse plain text.
source "$(dirname "$0")/lib.sh"
printf '#include <vector>\n// caf\xc3\xa9 & "q"\nint main() { return 1 < 2; }\n' >"$E2E_TMP/t.cpp"

check_html() {
  /usr/bin/python3 - "$1" "$E2E_TMP/t.cpp" <<'PY' || fail "$1 is not the document as XHTML"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/1999/xhtml}'
code = root.find(ns + 'body').find(ns + 'pre').find(ns + 'code')
text = ''.join(code.itertext())
want = open(sys.argv[2], encoding='utf-8').read()
if text.rstrip('\n') != want.rstrip('\n'):
    sys.exit('got %r want %r' % (text, want))
spans = root.iter(ns + 'span')
assert any(s.get('class') == 'cpp1-reservedword' for s in spans), 'no span for the reserved word'
PY
}

# Without a window.
"$QV_BIN" --export-html "$E2E_TMP/t.cpp" "$E2E_TMP/script.htm" || fail "--export-html failed"
check_html "$E2E_TMP/script.htm"
"$QV_BIN" --export-rtf "$E2E_TMP/t.cpp" "$E2E_TMP/script.rtf" || fail "--export-rtf failed"
head -c 40 "$E2E_TMP/script.rtf" | grep -q '^{\\rtf1\\ansi' || fail "no RTF header"
grep -q 'caf\\u233?' "$E2E_TMP/script.rtf" || fail "the UTF-8 character is not a Unicode escape"
printf 'plain\n' >"$E2E_TMP/p.txt"
if "$QV_BIN" --export-html "$E2E_TMP/p.txt" "$E2E_TMP/p.htm" 2>"$E2E_TMP/err.txt"; then fail "plain text exported"; fi
grep -q "Cannot export flat text files." "$E2E_TMP/err.txt" || fail "no message for plain text: $(cat "$E2E_TMP/err.txt")"
[ ! -e "$E2E_TMP/p.htm" ] || fail "a file was written for plain text"

# Through the menu and the dialog.
start_private_display
start_editor "$E2E_TMP/t.cpp"
win=$(wait_window 't\.cpp')
activate "$win"
xdotool key alt+f
sleep 0.4
xdotool key e
sleep 0.3
xdotool key h
dlg=$(wait_window '^Export File$')
screenshot "$E2E_TMP/export_dialog.png"
keep_shot "$E2E_TMP/export_dialog.png" export_dialog.png
xdotool key Return
wait_window 'Save|save|t\.cpp' >/dev/null
sleep 0.8
screenshot "$E2E_TMP/save_dialog.png"
keep_shot "$E2E_TMP/save_dialog.png" export_save_dialog.png
xdotool key Return
for _ in $(seq 50); do [ -s "$E2E_TMP/t.htm" ] && break; sleep 0.1; done
[ -s "$E2E_TMP/t.htm" ] || fail "the dialog wrote no t.htm"
check_html "$E2E_TMP/t.htm"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "exported HTML parses and holds the document's text"
