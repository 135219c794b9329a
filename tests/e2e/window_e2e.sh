#!/usr/bin/env bash
# Drives the real q362.exe under Wine on a virtual X screen, the way a user
# does, and checks what it leaves beside itself:
#   1. table from the clipboard, margins typed, Enter (OK)
#   2. table through the open dialog, right-align ticked, Alt+Y (OK)
#   3. Esc, 4. Alt+F4: the exchange file stays as the host wrote it
#   5. minimised, then Cancel: the settings file keeps the normal position
#   6. Enter on a focused Cancel: the exchange file stays as it was
#   7. a position saved off every screen: the window opens on the screen
# After OK the exchange file must equal, byte for byte, what q362cli draws
# from the same host file, table and settings.
#
# usage: window_e2e.sh Q362_EXE Q362CLI_EXE HOST_EXCHANGE_FILE WORK_DIR [FAULT_HELPER_EXE]
# (the helper minimises the window and clicks Cancel from outside; without it
# step 5 is left out)
# Exit 0 passed, 1 failed (screenshot and logs in WORK_DIR), 77 tools missing.
set -uo pipefail

exe=$1 cli=$2 host=$3 work=$4 helper=${5:-}

. "$(dirname "$0")/wine_desktop.sh"
e2e_begin "$work"

# A folder as the host leaves it: the tool and its exchange file.
prepare() {  # name
  current=$1
  dir="$runs/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/q362.exe"
  cp "$host" "$dir/JWC_TEMP.TXT"
}
# What q362cli writes for the same host file, table and settings.
expected() {  # table-file out [q362cli draw options...]
  local table=$1 out=$2
  shift 2
  cp "$host" "$out"
  wine "$cli" draw --exchange "$(winpath "$out")" --table "$(winpath "$table")" "$@" \
      >"$runs/$current-cli.log" 2>&1 || fail "q362cli draw failed"
}
dat_line() {  # n: line n of the settings file, without its mark and CR
  sed -n "${1}p" "$dir/q362.dat" | sed 's/^\xEF\xBB\xBF//; s/\r$//'
}
check_dat() {  # n want
  local got
  got=$(dat_line "$1")
  [ "$got" = "$2" ] || fail "settings line $1 is '$got', expected '$2'"
}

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
open_file "$table"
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

# --- 5. minimised, then Cancel: the normal position is what is remembered ---
if [ -n "$helper" ]; then
  prepare minimised
  printf '\xEF\xBB\xBF70\r\n80\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >"$dir/q362.dat"
  cp "$dir/q362.dat" "$dir/loaded.dat"
  start_app
  wine "$helper" window minimize >>"$runs/$current.log" 2>&1 || fail "the window did not minimise"
  sleep 1
  wine "$helper" window cancel >>"$runs/$current.log" 2>&1 || fail "no Cancel button to click"
  wait_exit 60 || fail "Cancel did not close the minimised window"
  same "$dir/JWC_TEMP.TXT" "$host" "exchange file after Cancel"
  same "$dir/q362.dat" "$dir/loaded.dat" "settings file after minimise and Cancel"
  log "minimised, then Cancel: the normal position 70, 80 is kept"
fi

# --- 6. Enter on a focused Cancel is Cancel, not OK ---
prepare enter-on-cancel
echo "a,b" >"$dir/clip.txt"
put_clipboard "$dir/clip.txt"
start_app
click "${button4[@]}"   # imports, and the focus is on that button
key shift+Tab           # ファイル選択
key shift+Tab           # round to the last tab stop: キャンセル
screenshot "$work/enter-on-cancel.png"
key Return
wait_exit 60 || fail "Enter on Cancel did not close the window"
same "$dir/JWC_TEMP.TXT" "$host" "exchange file after Enter on a focused Cancel"
log "Enter on a focused Cancel: exchange file unchanged"

# --- 7. a position saved off every screen opens on the screen ---
prepare off-screen
printf '\xEF\xBB\xBF3000\r\n2500\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >"$dir/q362.dat"
start_app
read -r x y < <(xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p')
screenshot "$work/off-screen.png"
{ [ "${x:-9999}" -ge 0 ] && [ "$x" -lt 1024 ] && [ "$y" -ge 0 ] && [ "$y" -lt 768 ]; } ||
  fail "the window opened at $x, $y, off the 1024 x 768 screen"
key Escape
wait_exit 60 || fail "Esc did not close the window"
left=$(dat_line 1) top=$(dat_line 2)
{ [ "$left" -ge 0 ] && [ "$left" -lt 1024 ] && [ "$top" -ge 0 ] && [ "$top" -lt 768 ]; } ||
  fail "the settings file keeps the off-screen position $left, $top"
log "position 3000, 2500 saved: opened at $x, $y and saved as $left, $top"

echo "PASS: q362.exe end to end (clipboard, open dialog, Esc, Alt+F4, minimise, Enter on Cancel, off-screen position)"
exit 0
