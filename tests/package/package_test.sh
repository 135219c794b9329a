#!/usr/bin/env bash
# The release zip as a user receives it: unpacked into an empty folder, run in
# a Wine prefix that has never seen q362, with the sample exchange file put
# beside q362.exe as the CAD program would leave it.
#   1. the sample table from the clipboard, margins typed, OK
#   2. the sample table through the open dialog (the margins remembered from
#      run 1), right-align ticked, OK
#   3. a table loaded, then Cancel: the exchange file stays as it was
# After OK the exchange file must equal, byte for byte, what the package's own
# q362cli.exe draws from the same inputs.
#
# usage: package_test.sh ZIP WORK_DIR
# Exit 0 passed, 1 failed (screenshot and logs in WORK_DIR), 77 tools missing.
set -uo pipefail

zip=$1 work=$2

. "$(dirname "$0")/../e2e/wine_desktop.sh"
e2e_require_tools unzip

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
runs="$work/runs"
mkdir -p "$runs"

# --- the zip itself ---
current=contents
base=$(basename "$zip" -win64.zip)         # q362-1.0.0
version=${base#q362-}
unzip -q "$zip" -d "$work/unpacked" || fail "the zip does not unpack"
folders=$(ls "$work/unpacked")
[ "$folders" = "$base" ] || fail "the zip should hold the one folder $base, holds: $folders"
dir="$work/unpacked/$base"
for f in q362.exe q362cli.exe q362x.exe guide.ja.html guide.en.html LICENSE.txt CHANGELOG.txt \
         examples/JWC_TEMP.TXT examples/sample_table.csv; do
  [ -s "$dir/$f" ] || fail "the package lacks $f"
done
for f in guide.ja.html guide.en.html LICENSE.txt CHANGELOG.txt; do
  head -c3 "$dir/$f" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "$f does not start with the UTF-8 mark"
done
grep -q '<meta charset="utf-8">' "$dir/guide.ja.html" || fail "the Japanese guide names no character set"
grep -q 'src="[^d][^"]*"' "$dir/guide.ja.html" "$dir/guide.en.html" && fail "a guide refers to a picture outside itself"
grep -q "## $version" "$dir/CHANGELOG.txt" || fail "the changelog has no entry for $version"
grep -q "$version" "$dir/guide.ja.html" || fail "the Japanese guide does not name version $version"
grep -q "$version" "$dir/guide.en.html" || fail "the English guide does not name version $version"
if command -v x86_64-w64-mingw32-windres >/dev/null 2>&1; then
  for f in "$dir"/*.exe; do
    x86_64-w64-mingw32-windres -i "$f" -O rc 2>/dev/null | grep -q "\"FileVersion\", \"$version\"" ||
      fail "$(basename "$f") carries no version resource of $version"
  done
fi
log "the zip holds $base/ with what a user needs"

e2e_setup

cli() { wine "$dir/q362cli.exe" "$@"; }
got=$(cli --version 2>&1 | tr -d '\r')
[ "$got" = "q362cli $version" ] || fail "q362cli.exe --version says '$got', the package is $version"

host="$work/host.txt"   # the sample exchange file as the CAD program wrote it
cp "$dir/examples/JWC_TEMP.TXT" "$host"
table="$dir/examples/sample_table.csv"
# The clipboard carries text, not the file's byte-order mark.
sed '1s/^\xEF\xBB\xBF//' "$table" >"$work/clipboard.txt"

# The exchange file as the CAD program leaves it before it starts q362.exe.
host_writes() {  # name
  current=$1
  cp "$host" "$dir/JWC_TEMP.TXT"
}
expected() {  # out [q362cli draw options...]
  local out=$1
  shift
  cp "$host" "$out"
  cli draw --exchange "$(winpath "$out")" --table "$(winpath "$table")" "$@" \
      >"$runs/$current-cli.log" 2>&1 || fail "q362cli.exe draw failed"
}

# --- 1. clipboard, typed margins, OK ---
host_writes clipboard
put_clipboard "$work/clipboard.txt"
start_app
log "window $win is up"
click "${button4[@]}"
set_edit "${edit2[@]}" 1
set_edit "${edit3[@]}" 1
set_edit "${edit4[@]}" 1.5
set_edit "${edit5[@]}" 1.5
screenshot "$work/clipboard.png"
click "${button1[@]}"
wait_exit 60 || fail "OK did not close the window"
cmp -s "$dir/JWC_TEMP.TXT" "$host" && fail "the exchange file was not rewritten"
expected "$work/expected-clipboard.txt" --margins=1,1,1.5,1.5
same "$dir/JWC_TEMP.TXT" "$work/expected-clipboard.txt" "exchange file after a clipboard import"
[ -s "$dir/q362.dat" ] || fail "no settings file beside q362.exe"
log "clipboard and OK: the exchange file is what q362cli.exe draws"

# --- 2. open dialog, remembered margins, right-align, OK ---
host_writes dialog
start_app
click "${button3[@]}"
open_file "$table"
click "${checkbox1[@]}"
screenshot "$work/dialog.png"
click "${button1[@]}"
wait_exit 60 || fail "OK did not close the window"
expected "$work/expected-dialog.txt" --margins=1,1,1.5,1.5 --right-align
same "$dir/JWC_TEMP.TXT" "$work/expected-dialog.txt" "exchange file after a file import"
log "open dialog and OK with the remembered margins: the exchange file is what q362cli.exe draws"

# --- 3. Cancel ---
host_writes cancel
put_clipboard "$work/clipboard.txt"
start_app
click "${button4[@]}"
click "${button2[@]}"
wait_exit 60 || fail "Cancel did not close the window"
same "$dir/JWC_TEMP.TXT" "$host" "exchange file after Cancel"
log "Cancel: the exchange file is as the CAD program wrote it"

echo "PASS: the package $base works as unpacked (clipboard, open dialog, Cancel)"
exit 0
