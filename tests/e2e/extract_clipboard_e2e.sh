#!/usr/bin/env bash
# Runs the windowless q362x.exe under Wine on a virtual X screen, as the host
# starts it: from another folder, with the exchange file beside it.
#   1. a drawn table: no window appears, and afterwards the clipboard holds
#      the table as tab-separated text, equal to what q362cli extract writes,
#      and as an HTML table with the merged cells
#   2. a drawing without a table: a message box says why; after OK the exit
#      code is 2
#
# usage: extract_clipboard_e2e.sh Q362X_EXE Q362CLI_EXE EXCHANGE_WITH_TABLE WORK_DIR
# Exit 0 passed, 1 failed (screenshot and logs in WORK_DIR), 77 tools missing.
set -uo pipefail

exe=$1 cli=$2 exchange=$3 work=$4

. "$(dirname "$0")/wine_desktop.sh"
e2e_begin "$work"

# A folder as the host leaves it: the program and its exchange file.
prepare() {  # name exchange-file
  current=$1
  dir="$runs/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/q362x.exe"
  cp "$2" "$dir/JWC_TEMP.TXT"
}
start_q362x() {
  (cd / && exec timeout 120 wine "$dir/q362x.exe") >"$runs/$current.log" 2>&1 &
  app_pid=$!
}

# --- 1. a table goes to the clipboard, no window shows ---
prepare table "$exchange"
printf 'stale text\n' | xclip -selection clipboard -i
wine "$cli" extract --exchange "$(winpath "$dir/JWC_TEMP.TXT")" --format tsv \
    --out "$(winpath "$dir/expected.tsv")" >"$runs/table-cli.log" 2>&1 ||
  fail "q362cli extract failed"
start_q362x
while kill -0 "$app_pid" 2>/dev/null; do
  shown=$(xdotool search --onlyvisible --name 'q362' 2>/dev/null | head -1)
  [ -z "$shown" ] || fail "a window appeared: '$(xdotool getwindowname "$shown")'"
  sleep 0.1
done
wait "$app_pid"
rc=$?
app_pid=""
[ "$rc" = 0 ] || fail "q362x.exe exited with $rc"
cmp -s "$dir/JWC_TEMP.TXT" "$exchange" || fail "the exchange file was changed"
got=$(xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null | tr -d '\r')
want=$(sed '1s/^\xEF\xBB\xBF//' "$dir/expected.tsv" | tr -d '\r')
if [ "$got" != "$want" ]; then
  echo "--- clipboard:"; printf '%s\n' "$got" | head -10
  echo "--- expected:"; printf '%s\n' "$want" | head -10
  fail "the clipboard does not hold the table"
fi
log "the clipboard holds the table ($(printf '%s\n' "$want" | wc -l) rows)"
# Beside the text, an HTML table with the joined cells as merged ones (the
# sample's heading spans three columns, one cell two rows).
html=$(xclip -selection clipboard -o -t text/html 2>/dev/null)
case "$html" in
  *'colspan="3"'*'rowspan="2"'*) log "the clipboard holds the HTML table with its merged cells" ;;
  *) echo "--- text/html:"; printf '%s\n' "$html" | head -20
     fail "the clipboard holds no HTML table with the merged cells" ;;
esac

# --- 2. no table: a message box, exit code 2 ---
printf 'ch 0 0 10 0 "only a text\r\n' >"$runs/texts-only.txt"
prepare none "$runs/texts-only.txt"
start_q362x
box=$(wait_window '^q362x$' 60) || fail "no message box appeared"
sleep 1
screenshot "$work/message.png"
xdotool windowfocus "$box" 2>/dev/null
xdotool key --clearmodifiers Return
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$app_pid" 2>/dev/null && fail "q362x.exe did not end after the message"
wait "$app_pid"
rc=$?
app_pid=""
[ "$rc" = 2 ] || fail "q362x.exe exited with $rc after the message, expected 2"
log "no table: a message box, exit code 2"
echo "PASS"
