#!/usr/bin/env bash
# Drives the real q362.exe under Wine on a virtual X screen while the
# clipboard holds what a spreadsheet puts there when cells are copied: its
# XML Spreadsheet, its HTML and the tab-separated text, each with cells of
# its own, so the drawn texts show which one the window imported.
#   1. all three: the XML Spreadsheet (numbers in their formats)
#   2. HTML and text: the HTML table
#   3. HTML from an X program (a text/html selection): the HTML table
#
# usage: clipboard_formats_e2e.sh Q362_EXE CLIP_PUT_EXE HOST_EXCHANGE_FILE WORK_DIR
# Exit 0 passed, 1 failed (screenshot and logs in WORK_DIR), 77 tools missing.
set -uo pipefail

exe=$1 putter=$2 host=$3 work=$4

. "$(dirname "$0")/wine_desktop.sh"
e2e_begin "$work"

put_pid=""
stop_putter() {
  [ -n "$put_pid" ] && kill "$put_pid" 2>/dev/null
  put_pid=""
}
trap 'stop_putter; e2e_cleanup' EXIT

prepare() {  # name
  current=$1
  dir="$runs/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/q362.exe"
  cp "$host" "$dir/JWC_TEMP.TXT"
}
# Puts FORMAT FILE pairs on the clipboard through the Windows helper.
put_formats() {
  stop_putter
  rm -f "$dir/ready"
  wine "$putter" "$(winpath "$dir/ready")" 120 "$@" >"$runs/$current-put.log" 2>&1 &
  put_pid=$!
  for _ in $(seq 150); do [ -f "$dir/ready" ] && return 0; sleep 0.2; done
  fail "the helper did not fill the clipboard"
}
# Imports the clipboard, presses OK and checks the texts drawn.
import_and_draw() {  # screenshot has... -- lacks...
  start_app
  click "${button4[@]}"
  screenshot "$1"
  shift
  click "${button1[@]}"
  wait_exit 60 || fail "OK did not close the window"
  stop_putter
  local drawn
  drawn=$(iconv -f CP932 -t UTF-8 "$dir/JWC_TEMP.TXT") || fail "the exchange file is not code page 932"
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    grep -qF -- "$1" <<<"$drawn" || fail "the drawn table lacks '$1'"
    shift
  done
  [ "${1:-}" = -- ] && shift
  for text in "$@"; do
    grep -qF -- "$text" <<<"$drawn" && fail "the drawn table holds '$text' of a poorer format"
  done
  return 0
}

xml='<?xml version="1.0"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Styles>
  <Style ss:ID="Default" ss:Name="Normal"><Alignment ss:Vertical="Center"/></Style>
  <Style ss:ID="s62"><NumberFormat ss:Format="#,##0"/></Style>
  <Style ss:ID="s63"><NumberFormat ss:Format="Percent"/></Style>
 </Styles>
 <Worksheet ss:Name="Sheet1">
  <Table ss:ExpandedColumnCount="3" ss:ExpandedRowCount="3">
   <Row><Cell ss:MergeAcross="1"><Data ss:Type="String">XMLHEAD 品名</Data></Cell>
    <Cell ss:MergeDown="1"><Data ss:Type="String">数量</Data></Cell></Row>
   <Row><Cell><Data ss:Type="String">PAC 280</Data></Cell>
    <Cell ss:Index="2"><Data ss:Type="String">ボルト</Data></Cell></Row>
   <Row><Cell ss:StyleID="s62"><Data ss:Type="Number">1250000</Data></Cell>
    <Cell ss:StyleID="s63"><Data ss:Type="Number">0.125</Data></Cell>
    <Cell><Data ss:Type="String">XMLEND</Data></Cell></Row>
  </Table>
 </Worksheet>
</Workbook>'
html_body='<html><body><table><tr><td colspan=2>HTMLHEAD 品名</td><td rowspan=2>数量</td></tr>
<tr><td>PAC 280</td><td>ボルト</td></tr><tr><td>1,250,000</td><td>12.5%</td><td>HTMLEND</td></tr>
</table></body></html>'
# The header of byte offsets that the HTML clipboard format begins with.
html_format() {
  local head_len=105 body_len
  body_len=$(printf '%s' "$html_body" | wc -c)
  printf 'Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\nEndFragment:%010d\r\n%s' \
    "$head_len" $((head_len + body_len)) "$head_len" $((head_len + body_len)) "$html_body"
}
text=$'TEXTHEAD 品名\t\t数量\nPAC 280\tボルト\t\n1250000\t0.125\tTEXTEND\n'

# --- 1. XML Spreadsheet, HTML and text: the XML wins ---
prepare all-three
printf '%s' "$xml" >"$dir/book.xml"
html_format >"$dir/table.html"
printf '%s' "$text" >"$dir/table.txt"
put_formats "XML Spreadsheet" "$(winpath "$dir/book.xml")" "HTML Format" \
  "$(winpath "$dir/table.html")" text "$(winpath "$dir/table.txt")"
import_and_draw "$work/xml-spreadsheet.png" "XMLHEAD 品名" "PAC 280" "1,250,000" "12.50%" "XMLEND" \
  -- HTMLHEAD TEXTHEAD
log "XML Spreadsheet, HTML and text: the XML Spreadsheet's cells were drawn"

# --- 2. HTML and text: the HTML wins ---
prepare html-and-text
html_format >"$dir/table.html"
printf '%s' "$text" >"$dir/table.txt"
put_formats "HTML Format" "$(winpath "$dir/table.html")" text "$(winpath "$dir/table.txt")"
import_and_draw "$work/html.png" "HTMLHEAD 品名" "PAC 280" "12.5%" "HTMLEND" -- TEXTHEAD XMLHEAD
log "HTML and text: the HTML table's cells were drawn"

# --- 3. an X program's HTML selection reaches the window as its HTML format ---
prepare x-selection
printf '%s' "$html_body" >"$dir/table.html"
[ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
xclip -selection clipboard -quiet -t text/html -i "$dir/table.html" </dev/null >/dev/null 2>&1 &
clip_pid=$!
sleep 0.3
import_and_draw "$work/x-html.png" "HTMLHEAD 品名" "PAC 280" "HTMLEND"
log "an X program's HTML selection: the HTML table's cells were drawn"

echo "PASS: q362.exe imports a spreadsheet's clipboard formats, the richest first"
exit 0
