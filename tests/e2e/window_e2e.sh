#!/usr/bin/env bash
# Drives the real q362.exe under Wine on a virtual X screen, the way a user
# does, and checks what it leaves beside itself:
#   1. table from the clipboard, margins typed, Enter (OK)
#   2. table through the open dialog, right-align ticked, Alt+Y (OK)
#   3. Esc, 4. Alt+F4: the exchange file stays as the host wrote it
# After OK the exchange file must equal, byte for byte, what q362cli draws
# from the same host file, table and settings.
#
# usage: window_e2e.sh Q362_EXE Q362CLI_EXE HOST_EXCHANGE_FILE WORK_DIR
# Exit 0 passed, 1 failed (screenshot and logs in WORK_DIR), 77 tools missing.
set -uo pipefail

exe=$1 cli=$2 host=$3 work=$4

for tool in wine Xvfb xdotool xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
# A prefix of its own: this test stops its Wine server at the end without
# disturbing the unit tests that share the build's prefix.
export WINEPREFIX="$work/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  export LC_ALL=ja_JP.UTF-8   # ANSI code page 932, Japanese captions
else
  echo "note: no ja_JP.UTF-8 locale; running in the default one"
fi

runs="$work/runs"
rm -rf "$runs"
mkdir -p "$runs"
log() { echo "[e2e] $*"; }

xvfb_pid="" app_pid="" clip_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

screenshot() {  # file
  if command -v import >/dev/null 2>&1; then
    import -display "$DISPLAY" -window root "$1" 2>/dev/null
  elif command -v xwd >/dev/null 2>&1; then
    xwd -root -silent -display "$DISPLAY" > "${1%.png}.xwd" 2>/dev/null
  fi
}

current=""
fail() {
  echo "FAIL [$current]: $*"
  echo "--- visible windows:"
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
  done
  screenshot "$work/failure-$current.png"
  echo "--- screenshot: $work/failure-$current.png"
  for f in "$runs"/*.log; do [ -s "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done
  exit 1
}

# --- the virtual screen ---
rm -f "$work/xvfb.display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/xvfb.display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
[ -s "$work/xvfb.display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/xvfb.display")"
log "display $DISPLAY, locale ${LC_ALL:-default}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating the Wine prefix"
  timeout 300 wineboot -i >"$work/wineboot.log" 2>&1
  timeout 60 wineserver -w
fi

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Waits for a visible window whose name matches; prints its id.
wait_window() {  # regex seconds
  local end=$((SECONDS + $2)) id
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
wait_gone() {  # window-id seconds
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}
wait_exit() {  # seconds
  local end=$((SECONDS + $1))
  while [ $SECONDS -lt $end ]; do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" 2>/dev/null; app_pid=""; return 0; }
    sleep 0.2
  done
  return 1
}

# A folder as the host leaves it: the tool and its exchange file.
prepare() {  # name
  current=$1
  dir="$runs/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/q362.exe"
  cp "$host" "$dir/JWC_TEMP.TXT"
}
start_app() {
  # Started from another folder: the tool must find its files by its own path.
  (cd / && exec wine "$dir/q362.exe") >"$runs/$current.log" 2>&1 &
  app_pid=$!
  local end=$((SECONDS + 90))
  win=""
  while [ -z "$win" ]; do
    kill -0 "$app_pid" 2>/dev/null || fail "q362.exe ended before its window appeared"
    [ $SECONDS -lt $end ] || fail "the window did not appear within 90 s"
    win=$(xdotool search --onlyvisible --name '^q362' 2>/dev/null | head -1)
    [ -n "$win" ] || sleep 0.2
  done
  sleep 1.5  # mapped is not yet painted and taking input
}
click() {  # x y, client coordinates of the main window
  xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep 0.4
}
set_edit() {  # x y text
  click "$1" "$2"
  xdotool key --clearmodifiers End shift+Home
  xdotool type --delay 40 "$3"
  sleep 0.2
}
key() {
  xdotool windowfocus "$win" 2>/dev/null
  xdotool key --clearmodifiers "$@"
}
# Owns the X clipboard with the file's text (UTF-8) until replaced.
put_clipboard() {  # file
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
  xclip -selection clipboard -quiet -i "$1" </dev/null >/dev/null 2>&1 &
  clip_pid=$!
  sleep 0.3
}
# What q362cli writes for the same host file, table and settings.
expected() {  # table-file out [q362cli draw options...]
  local table=$1 out=$2
  shift 2
  cp "$host" "$out"
  wine "$cli" draw --exchange "$(winpath "$out")" --table "$(winpath "$table")" "$@" \
      >"$runs/$current-cli.log" 2>&1 || fail "q362cli draw failed"
}
same() {  # got want what
  cmp -s "$1" "$2" && return 0
  echo "--- $3 differs; first differing lines (got / want):"
  diff -a <(iconv -f CP932 -t UTF-8 "$1" 2>/dev/null || cat "$1") \
          <(iconv -f CP932 -t UTF-8 "$2" 2>/dev/null || cat "$2") | head -20
  fail "$3 is not the expected one"
}
dat_line() {  # n: line n of the settings file, without its mark and CR
  sed -n "${1}p" "$dir/q362.dat" | sed 's/^\xEF\xBB\xBF//; s/\r$//'
}
check_dat() {  # n want
  local got
  got=$(dat_line "$1")
  [ "$got" = "$2" ] || fail "settings line $1 is '$got', expected '$2'"
}

# Places of the controls in the window's client area.
button3=(57 37)     # ファイル選択
button4=(72 68)     # クリップボード取込
edit2=(205 90)      # margins: top, bottom, left, right
edit3=(280 90)
edit4=(360 90)
edit5=(437 90)
checkbox1=(16 272)  # 数値を右寄せにする

# --- 1. clipboard, typed margins, Enter ---
prepare clipboard
table="$dir/table.txt"
printf '品名,数量,単価\n"ボルト M8",120,35.5\nナット,80,12\n\n座金\t200\t4\n' >"$table"
put_clipboard "$table"
# The same text for q362cli, marked as UTF-8 (without a mark it reads Shift_JIS).
{ printf '\xEF\xBB\xBF'; cat "$table"; } >"$dir/table-utf8.txt"
table="$dir/table-utf8.txt"
start_app
log "window $win is up"
click "${button4[@]}"
set_edit "${edit2[@]}" 1.5
set_edit "${edit3[@]}" 0.5
set_edit "${edit4[@]}" 2
set_edit "${edit5[@]}" 1
screenshot "$work/clipboard-import.png"
key Return
wait_exit 60 || fail "Enter did not close the window"
cmp -s "$dir/JWC_TEMP.TXT" "$host" && fail "the exchange file was not rewritten"
expected "$table" "$dir/expected.txt" --margins=1.5,0.5,2,1
same "$dir/JWC_TEMP.TXT" "$dir/expected.txt" "exchange file after a clipboard import"
check_dat 1 50   # no settings file: the window opened at 50, 50
check_dat 2 50
check_dat 3 ""
check_dat 4 1.5
check_dat 5 0.5
check_dat 6 2
check_dat 7 1
check_dat 8 0
log "clipboard import and OK: exchange file as q362cli draws it"

# --- 2. open dialog, right-align, Enter ---
prepare dialog
table="$dir/tables/parts.csv"
mkdir -p "$dir/tables"
printf '\xEF\xBB\xBF番号,名称,重量\r\n1,柱,1250.5\r\n2,梁,-30\r\n10,"床 版",７５\r\n' >"$table"
start_app
click "${button3[@]}"
dialog=$(wait_window '開く' 30) || fail "the open dialog did not appear"
sleep 0.5
xdotool windowfocus "$dialog" 2>/dev/null
xdotool type --delay 30 "$(winpath "$table")"
xdotool key --clearmodifiers Return
wait_gone "$dialog" 20 || fail "the open dialog did not close"
sleep 0.5
click "${checkbox1[@]}"
key alt+y   # the OK button's mnemonic
wait_exit 60 || fail "Alt+Y did not close the window"
expected "$table" "$dir/expected.txt" --right-align
same "$dir/JWC_TEMP.TXT" "$dir/expected.txt" "exchange file after a file import"
check_dat 3 "$(winpath "$table")"
check_dat 8 1
log "file import through the dialog and OK: exchange file as q362cli draws it"

# --- 3. Esc keeps the exchange file and writes back the loaded settings ---
prepare escape
printf '\xEF\xBB\xBF70\r\n80\r\nC:\\tables\\old.csv\r\n1\r\n2\r\n3.5\r\n4\r\n7\r\n' >"$dir/q362.dat"
cp "$dir/q362.dat" "$dir/loaded.dat"
echo "a,b" >"$dir/clip.txt"
put_clipboard "$dir/clip.txt"
start_app
click "${button4[@]}"
set_edit "${edit2[@]}" 9
key Escape
wait_exit 60 || fail "Esc did not close the window"
same "$dir/JWC_TEMP.TXT" "$host" "exchange file after Esc"
same "$dir/q362.dat" "$dir/loaded.dat" "settings file after Esc"
log "Esc: exchange file unchanged, settings written back as loaded"

# --- 4. the keyboard's close command is a Cancel too ---
prepare close
echo "a,b" >"$dir/clip.txt"
put_clipboard "$dir/clip.txt"
start_app
click "${button4[@]}"
key alt+F4
wait_exit 60 || fail "Alt+F4 did not close the window"
same "$dir/JWC_TEMP.TXT" "$host" "exchange file after Alt+F4"
printf '\xEF\xBB\xBF50\r\n50\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >"$dir/defaults.dat"
same "$dir/q362.dat" "$dir/defaults.dat" "settings file after Alt+F4"
log "Alt+F4: exchange file unchanged, default settings written"

echo "PASS: q362.exe end to end (clipboard, open dialog, Esc, Alt+F4)"
exit 0
