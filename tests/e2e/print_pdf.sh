#!/usr/bin/env bash
# Printing to PDF read back with pdftotext: --print-pdf with header and footer macros from the
# saved page setup (page numbers, Roman numbers, title, line numbers); /P without a printer
# writes NAME.pdf into the documents folder; Ctrl+P with a selection prints only the selection.
source "$(dirname "$0")/lib.sh"
export HOME="$E2E_TMP/userhome"
mkdir -p "$HOME"
command -v pdftotext >/dev/null || fail "pdftotext is missing (poppler-utils)"

for i in $(seq 1 130); do printf 'line %03d of the text\n' "$i"; done >"$E2E_TMP/long.cpp"
cat >"$E2E_TMP/setup.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Quirvane\Quirvane\Printing]
"HeaderRightLinesCount"=dword:00000001
"HeaderRightLine0"="Page $PAGENUM$ of $PAGECOUNT$"
"HeaderLeftLinesCount"=dword:00000001
"HeaderLeftLine0"="$$TITLE$ said $"
"FooterMiddleLinesCount"=dword:00000001
"FooterMiddleLine0"="- $pagenum$ -"
"FooterRomanNumbers"=dword:00000001
"LineNumbers"=dword:00000001
REG
"$QV_BIN" --import-settings "$E2E_TMP/setup.reg" || fail "the settings were not imported"
"$QV_BIN" --print-pdf "$E2E_TMP/long.cpp" "$E2E_TMP/long.pdf" || fail "--print-pdf failed"
pages=$(pdfinfo "$E2E_TMP/long.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" -ge 2 ] || fail "130 lines gave $pages page(s)"
for p in $(seq 1 "$pages"); do
  text=$(pdftotext -f "$p" -l "$p" -layout "$E2E_TMP/long.pdf" -)
  grep -q "Page $p of $pages" <<<"$text" || fail "page $p has no 'Page $p of $pages': $text"
  roman=$(python3 -c "print(['I','II','III','IV','V','VI','VII','VIII','IX','X'][$p-1])")
  grep -q -- "- $roman -" <<<"$text" || fail "page $p has no footer '- $roman -'"
  grep -q "\$$E2E_TMP/long.cpp said \\$" <<<"$text" || fail "page $p has no title line"
done
pdftotext -f 1 -l 1 -layout "$E2E_TMP/long.pdf" - | grep -Eq '^ *1 +line 001 of the text' || fail "no line number 1"
pdftotext "$E2E_TMP/long.pdf" - | grep -c 'of the text' | grep -qx 130 || fail "not every line was printed"
if "$QV_BIN" --print-pdf "$E2E_TMP/none.cpp" "$E2E_TMP/none.pdf" 2>"$E2E_TMP/err.txt"; then fail "a missing file printed"; fi
grep -q "Error opening" "$E2E_TMP/err.txt" || fail "no message for a missing file: $(cat "$E2E_TMP/err.txt")"
if "$QV_BIN" --print-pdf "$E2E_TMP/long.cpp" "$E2E_TMP/no/such/dir/x.pdf" 2>"$E2E_TMP/err.txt"; then fail "printed into a missing folder"; fi
grep -q "Cannot write" "$E2E_TMP/err.txt" || fail "no message for an unwritable file: $(cat "$E2E_TMP/err.txt")"

start_private_display
# /P: no printer here, so the document goes to the documents folder and the user is told.
printf 'first\nsecond\nthird\n' >"$E2E_TMP/small.txt"
start_editor /P "$E2E_TMP/small.txt"
docs=$(HOME="$HOME" python3 -c "import os;print(os.path.expanduser('~/Documents'))")
for _ in $(seq 100); do [ -s "$docs/small.pdf" ] && break; sleep 0.1; done
[ -s "$docs/small.pdf" ] || fail "/P wrote no $docs/small.pdf"
screenshot "$E2E_TMP/printed.png"
keep_shot "$E2E_TMP/printed.png" print_slash_p.png
pdftotext "$docs/small.pdf" - | grep -q second || fail "the PDF lacks the text"
# The message comes before the main window shows; it is the one window with the program's name.
msg=$(xdotool search --sync --onlyvisible --name '^Quirvane$' | head -1)
activate "$msg"
xdotool key Return
# A command line that only printed ends the program once its document is closed.
wait_exit || fail "the editor exited with an error"

# Ctrl+P with a selection: the dialog presets the selection, and only it is printed.
rm -f "$docs/small.pdf"
start_editor "$E2E_TMP/small.txt"
win=$(wait_window 'small\.txt')
activate "$win"
xdotool key Down shift+Down
xdotool key ctrl+p
dlg=$(wait_window '^Print')
sleep 0.5
screenshot "$E2E_TMP/print_dialog.png"
keep_shot "$E2E_TMP/print_dialog.png" print_dialog.png
activate "$dlg"
xdotool key Return
for _ in $(seq 100); do [ -s "$docs/small.pdf" ] && break; sleep 0.1; done
[ -s "$docs/small.pdf" ] || fail "the print dialog wrote no $docs/small.pdf"
sleep 0.5
text=$(pdftotext "$docs/small.pdf" -)
grep -q second <<<"$text" || fail "the selected line is missing: $text"
if grep -q -e first -e third <<<"$text"; then fail "lines outside the selection were printed: $text"; fi
activate "$win"
xdotool key alt+F4
wait_exit || fail "the editor exited with an error"
echo "printed pages carry their headers, footers and only what was asked for"
