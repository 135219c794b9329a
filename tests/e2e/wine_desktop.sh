# Helpers for the tests that drive the real q362.exe under Wine on a virtual
# X screen, the way a user does. Sourced, not run; a test calls
# `e2e_begin WORK_DIR`, which checks the tools, makes `work` (absolute: the
# Wine prefix, logs and screenshots) and `runs` (each run's logs) and calls
# e2e_setup. A caller that sets `work` and `runs` itself calls e2e_setup.
#
# What the caller gets: a display ($DISPLAY), a Wine prefix of its own
# ($WINEPREFIX under $work), the Japanese locale when the machine has it, and
# functions to start the program, click, type, press keys, fill the
# clipboard, wait for windows and fail with a screenshot.

log() { echo "[e2e] $*"; }

# Exits 77 (skipped) when a tool is missing.
e2e_require_tools() {
  local tool
  for tool in wine Xvfb xdotool xclip "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/setup installs it)"
      exit 77
    fi
  done
}

xvfb_pid="" app_pid="" clip_pid=""
# Every step runs, whatever the one before gave: a process that has ended
# already must not leave the virtual screen running (under set -e a failed
# kill would end the clean-up there, and the script with it).
e2e_cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$clip_pid" ]; then kill "$clip_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}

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

e2e_begin() {  # work-dir [more tools the test needs]
  local dir=$1
  shift
  e2e_require_tools "$@"
  mkdir -p "$dir"
  work=$(cd "$dir" && pwd)
  runs="$work/runs"
  rm -rf "$runs"
  mkdir -p "$runs"
  e2e_setup
}

# A virtual screen, a Wine prefix of the test's own (so stopping its Wine
# server at the end disturbs no other test) and the Japanese locale (ANSI
# code page 932, Japanese captions) when the machine has it.
e2e_setup() {
  export WINEPREFIX="$work/wineprefix"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
  if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    export LC_ALL=ja_JP.UTF-8
  else
    echo "note: no ja_JP.UTF-8 locale; running in the default one"
  fi
  trap e2e_cleanup EXIT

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
}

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

# Starts $dir/q362.exe from another folder (the program must find its files
# by its own path) and waits until its window takes input; sets `win`.
start_app() {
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
# Chooses a file through the open dialog, which must come up.
open_file() {  # path
  open_windows_file "$(winpath "$1")"
}
open_windows_file() {  # Windows path
  local dialog
  dialog=$(wait_window '開く' 30) || fail "the open dialog did not appear"
  sleep 0.5
  xdotool windowfocus "$dialog" 2>/dev/null
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Return
  wait_gone "$dialog" 20 || fail "the open dialog did not close"
  sleep 0.5
}
same() {  # got want what
  cmp -s "$1" "$2" && return 0
  echo "--- $3 differs; first differing lines (got / want):"
  diff -a <(iconv -f CP932 -t UTF-8 "$1" 2>/dev/null || cat "$1") \
          <(iconv -f CP932 -t UTF-8 "$2" 2>/dev/null || cat "$2") | head -20
  fail "$3 is not the expected one"
}

# Places of the controls in the window's client area.
button1=(46 328)    # ＯＫ (&Y)
button2=(165 328)   # キャンセル (&N)
button3=(57 37)     # ファイル選択
button4=(72 68)     # クリップボード取込
edit2=(205 90)      # margins: top, bottom, left, right
edit3=(280 90)
edit4=(360 90)
edit5=(437 90)
checkbox1=(16 272)  # 数値を右寄せにする
