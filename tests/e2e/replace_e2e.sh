#!/usr/bin/env bash
# Drives the real q362.exe under Wine on a virtual X screen to replace a
# drawn table: the host passes a drawing that holds a table among other
# entities, the user ticks 選択した表を置き換える, takes a new table from the
# clipboard and presses OK.
#   1. one table: OK replaces it
#   2. two tables: the first OK only says which one is replaced and keeps the
#      window and the exchange file as they were; the second OK replaces the
#      larger one and keeps the smaller
# Replacing must give what drawing the new table into the drawing without
# the old one gives (q362cli draw at the old table's corner): every other
# entity byte for byte, the new table at the old corner in the old style.
#
# usage: replace_e2e.sh Q362_EXE Q362CLI_EXE HOST_EXCHANGE_FILE WORK_DIR
# Exit 0 passed, 1 failed (screenshot and logs in WORK_DIR), 77 tools missing.
set -uo pipefail

exe=$1 cli=$2 host=$3 work=$4

. "$(dirname "$0")/wine_desktop.sh"
e2e_begin "$work"

checkbox2=(190 272)  # 選択した表を置き換える

prepare() {  # name
  current=$1
  dir="$runs/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/q362.exe"
}
draw() {  # exchange-in table out [q362cli draw options...]
  local in=$1 table=$2 out=$3
  shift 3
  cp "$in" "$out"
  wine "$cli" draw --exchange "$(winpath "$out")" --table "$(winpath "$table")" "$@" \
      >>"$runs/$current-cli.log" 2>&1 || fail "q362cli draw failed"
}
# A drawing as the host passes it when the user has selected what the tool
# wrote: the host's header and current attributes (its lines up to the first
# entity) with the picked point at X Y, then those entities.
as_passed() {  # entities x y out
  { LC_ALL=C awk -v p="hp1 $2 $3" '/^([0-9-]|ch|pl)/ {exit} /^hp1 / {print p "\r"; next} {print}' "$host"
    cat "$1"; } >"$4"
}

# Ticks the box, takes the new table from the clipboard and presses OK
# `oks` times: every OK before the last keeps the window open and the
# exchange file as it was.
run_replace() {  # name drawing oks
  prepare "$1"
  cp "$2" "$dir/JWC_TEMP.TXT"
  put_clipboard "$work/new.txt"
  start_app
  log "window $win is up"
  click "${button4[@]}"
  click "${checkbox2[@]}"
  local n
  for ((n = 1; n < $3; ++n)); do
    click "${button1[@]}"
    wait_exit 3 && fail "OK $n closed the window instead of showing its note"
    same "$dir/JWC_TEMP.TXT" "$2" "exchange file after OK $n"
    screenshot "$work/$1-note.png"
  done
  screenshot "$work/$1-ok.png"
  click "${button1[@]}"
  wait_exit 60 || fail "OK did not close the window"
}

# The old table, the new one (the same text for q362cli, marked as UTF-8:
# without a mark it reads Shift_JIS) and a small table of one row.
printf '\xEF\xBB\xBF番号,機器名,数量\r\n1,ポンプ,2\r\n2,送風機,12\r\n' >"$work/old.csv"
printf '番号,機器名,数量,備考\n1,ポンプ,2,\n2,送風機,14,屋上\n3,全熱交換器,4,\n' >"$work/new.txt"
{ printf '\xEF\xBB\xBF'; cat "$work/new.txt"; } >"$work/new-utf8.txt"
printf '\xEF\xBB\xBFa,b\r\n' >"$work/small.csv"
read -r x y < <(LC_ALL=C sed -n 's/^hp1 \([^ ]*\) \([^ ]*\).*/\1 \2/p' "$host" | tr -d '\r')
[ -n "${x:-}" ] && [ -n "${y:-}" ] || { echo "FAIL: the host file has no picked point"; exit 1; }

# --- 1. one table among the host's entities ---
current=one-table
draw "$host" "$work/old.csv" "$work/drawn-old.txt"
as_passed "$work/drawn-old.txt" "$x" "$y" "$work/one-table.txt"
# The new table drawn into the host's drawing where the old one was.
draw "$host" "$work/new-utf8.txt" "$work/want-one.txt"
run_replace one-table "$work/one-table.txt" 1
same "$dir/JWC_TEMP.TXT" "$work/want-one.txt" "exchange file after replacing the table"
log "one table replaced: the other entities as they were, the new table at the old corner"

# --- 2. two tables: the note first, then the larger one replaced ---
current=two-tables
# The small table drawn first, far from where the old one goes.
as_passed /dev/null 300 100 "$work/host-far.txt"
{ cat "$work/host-far.txt"; LC_ALL=C awk 'f || /^([0-9-]|ch|pl)/ {f = 1; print}' "$host"; } \
    >"$work/host-far-entities.txt"
draw "$work/host-far-entities.txt" "$work/small.csv" "$work/drawn-small.txt"
as_passed "$work/drawn-small.txt" "$x" "$y" "$work/small-only.txt"
draw "$work/small-only.txt" "$work/old.csv" "$work/drawn-both.txt"
as_passed "$work/drawn-both.txt" "$x" "$y" "$work/two-tables.txt"
draw "$work/small-only.txt" "$work/new-utf8.txt" "$work/want-two.txt"
run_replace two-tables "$work/two-tables.txt" 2
same "$dir/JWC_TEMP.TXT" "$work/want-two.txt" "exchange file after replacing the larger table"
log "two tables: a note first, then the larger one replaced and the smaller kept"

echo "PASS: q362.exe replaces the selected table (one table; two tables after a note)"
exit 0
