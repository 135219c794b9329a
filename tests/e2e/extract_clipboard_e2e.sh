#!/usr/bin/env bash
# Runs the windowless q362x.exe under Wine on a virtual X screen, as the host
# starts it: from another folder, with the exchange file beside it.
#   1. a drawn table: no window appears, and afterwards the clipboard holds
#      the table as tab-separated text, equal to what q362cli extract writes
#   2. a drawing without a table: a message box says why; after OK the exit
#      code is 2
#
# usage: extract_clipboard_e2e.sh Q362X_EXE Q362CLI_EXE EXCHANGE_WITH_TABLE WORK_DIR
# Exit 0 passed, 1 failed, 77 tools missing.
set -uo pipefail

exe=$1 cli=$2 exchange=$3 work=$4

for tool in wine Xvfb xdotool xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
export WINEPREFIX="$work/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then export LC_ALL=ja_JP.UTF-8; fi

xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -f "$work/xvfb.display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/xvfb.display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
[ -s "$work/xvfb.display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/xvfb.display")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 wineboot -i >"$work/wineboot.log" 2>&1
  timeout 60 wineserver -w
fi
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# --- 1. a table goes to the clipboard ---
dir="$work/table"
rm -rf "$dir" && mkdir -p "$dir"
cp "$exe" "$dir/q362x.exe"
cp "$exchange" "$dir/JWC_TEMP.TXT"
cp "$dir/JWC_TEMP.TXT" "$dir/before.txt"
printf 'stale text\n' | xclip -selection clipboard -i
wine "$cli" extract --exchange "$(winpath "$dir/JWC_TEMP.TXT")" --format tsv \
    --out "$(winpath "$dir/expected.tsv")" >"$dir/cli.log" 2>&1 || fail "q362cli extract failed"
(cd / && exec timeout 120 wine "$dir/q362x.exe") >"$dir/run.log" 2>&1 &
app_pid=$!
# No window may appear while it runs.
while kill -0 "$app_pid" 2>/dev/null; do
  if xdotool search --onlyvisible --name 'q362' >/dev/null 2>&1; then
    fail "a window appeared: $(xdotool search --onlyvisible --name 'q362' getwindowname)"
  fi
  sleep 0.1
done
wait "$app_pid"
rc=$?
app_pid=""
[ "$rc" = 0 ] || fail "q362x.exe exited with $rc: $(cat "$dir/run.log")"
cmp -s "$dir/JWC_TEMP.TXT" "$dir/before.txt" || fail "the exchange file was changed"
got=$(xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null | tr -d '\r')
want=$(sed '1s/^\xEF\xBB\xBF//' "$dir/expected.tsv" | tr -d '\r')
if [ "$got" != "$want" ]; then
  echo "--- clipboard:"; printf '%s\n' "$got" | head -10
  echo "--- expected:"; printf '%s\n' "$want" | head -10
  fail "the clipboard does not hold the table"
fi
echo "[e2e] the clipboard holds the table ($(printf '%s\n' "$want" | wc -l) rows)"

# --- 2. no table: a message box, exit code 2 ---
dir="$work/none"
rm -rf "$dir" && mkdir -p "$dir"
cp "$exe" "$dir/q362x.exe"
printf 'ch 0 0 10 0 "only a text\r\n' >"$dir/JWC_TEMP.TXT"
(cd / && exec timeout 120 wine "$dir/q362x.exe") >"$dir/run.log" 2>&1 &
app_pid=$!
box=""
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --name '^q362x$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "q362x.exe ended without a message"
  sleep 0.2
done
[ -n "$box" ] || fail "no message box appeared"
sleep 1
if command -v import >/dev/null 2>&1; then
  import -display "$DISPLAY" -window root "$work/message.png" 2>/dev/null
fi
xdotool windowfocus "$box" 2>/dev/null
xdotool key --clearmodifiers Return
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
wait "$app_pid"
rc=$?
app_pid=""
[ "$rc" = 2 ] || fail "q362x.exe exited with $rc after the message, expected 2"
echo "[e2e] no table: message box, exit code 2"
echo "PASS"
