/*
 * Gives out the program's message texts in Japanese or English from one fixed catalogue built at
 * start-up. A lookup finds the entry by its key, asks for the current language, takes that
 * language's pattern and replaces the numbered placeholders with the caller's arguments. The
 * language is settled once, on the first lookup, from an environment variable or the user's system
 * setting, and then kept in an atomic that a caller may also set directly. An unknown key is not
 * an error: the key itself comes back as the text. The UTF-8 form is the same lookup with a
 * conversion at the end, so both forms follow the same rules.
 */
#include "util/Messages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "base/Utf.h"
#include "platform/Platform.h"

namespace msg {
namespace {

// Each area keeps its messages together, under its own heading; keys are
// "area.what". Japanese as a technical writer would put it for CAD users.
const std::vector<Entry> kCatalogue = {
    // ---- q362cli: usage and files ----
    {"cli.help.usage", u"使い方:", u"usage:"},
    {"cli.help.commands", u"コマンド:", u"Commands:"},
    {"cli.help.options", u"オプション:", u"Options:"},
    {"cli.help.exit-codes", u"終了コード:", u"Exit codes:"},
    {"cli.about.q362cli",
     u"表のファイルを、ウィンドウを使わずに CAD ソフトの受け渡しファイル（JWC_TEMP.TXT）へ作図します。",
     u"Draws tables into the host's exchange files (JWC_TEMP.TXT) without a window."},
    {"cli.cmd.draw", u"表のファイルを受け渡しファイルに作図する（ウィンドウで［ＯＫ］を押したときと同じ）",
     u"draw a table file into an exchange file, as the window does on OK"},
    {"cli.cmd.preview", u"受け渡しファイルの図形を SVG 画像にする",
     u"render an exchange file as an SVG picture"},
    {"cli.cmd.extract", u"受け渡しファイルに作図された表を、表計算ソフト用の CSV やブックに書き出す",
     u"write a table drawn in an exchange file as CSV or a workbook for a spreadsheet"},
    {"cli.cmd.rewrite", u"受け渡しファイルを読み、図形を変えずに書き戻す",
     u"read an exchange file and write its entities back unchanged"},
    {"cli.cmd.rewritep", u"rewrite と同じ。ただし連続線をブロックにまとめる",
     u"the same, with the host's polylines gathered into blocks"},
    {"cli.about.draw",
     u"ウィンドウで［ＯＫ］を押したときと同じ作図をします。受け渡しファイルを読み、表を読み込み、\n"
     u"CAD ソフトで指示した最初の点を左上として、現在のレイヤー・色・線種・文字種で表を配置し、\n"
     u"すべての図形を受け渡しファイルに書き戻します。",
     u"Draws a table into a host exchange file, as the window does after OK:\n"
     u"reads the exchange file, imports the table, lays it out at the host's\n"
     u"first picked point in the host's current attributes and writes every\n"
     u"entity back."},
    {"cli.about.preview",
     u"受け渡しファイルを q362 と同じように読み、すべての図形（線、円・円弧、点、実点、ソリッド、\n"
     u"寸法、文字）を SVG 画像に描きます。色は CAD ソフトの表示色、背景は白、y 軸は上向きで、\n"
     u"図形全体が収まる大きさにします。",
     u"Reads an exchange file the way the tool reads it and writes an SVG\n"
     u"picture of every entity in it (lines, curves, circles, arcs, points,\n"
     u"marks, solids, dimensions and texts) in the host's display colours on\n"
     u"white, y axis up, fitted to the drawing."},
    {"cli.about.extract",
     u"受け渡しファイルの線と文字から作図済みの表を見つけ、表計算ソフト用に書き出します。\n"
     u"水平線と垂直線が罫線になり、内側の罫線がない所はセルを結合したものとみなします。\n"
     u"文字は、その中心を含むセルに入ります。横に並んだ文字はスペースで、縦に積まれた文字は\n"
     u"セル内の改行で区切ります。受け渡しファイルは変更しません。",
     u"Finds the table drawn by the lines and texts of an exchange file and\n"
     u"writes it for a spreadsheet. Horizontal and vertical lines are the\n"
     u"rules; a missing inner rule joins cells. Each text goes into the cell\n"
     u"that holds the centre of its drawn box; texts side by side are joined\n"
     u"by a blank, lines of texts by a line break. The exchange file is only\n"
     u"read."},
    {"cli.about.rewrite",
     u"受け渡しファイルを読み、図形を何も加えずに q362 の形式で書き戻します。属性（レイヤー、\n"
     u"色、線種、線幅、文字種）と順序はそのままです。ブロックは書き戻しません。",
     u"Reads a host exchange file and writes its entities back as the tool does\n"
     u"after drawing, with nothing added: every entity with its attributes, in\n"
     u"the order of the file. Blocks are not written back."},
    {"cli.about.rewritep",
     u"rewrite と同じですが、連続線を構成する線をほかの図形の後にまとめ、連続線ごとに\n"
     u"ブロックにします。",
     u"As rewrite, but the lines of the host's polylines are gathered after all\n"
     u"other entities, one block per polyline."},
    {"cli.opt.draw.exchange", u"受け渡しファイル（JWC_TEMP.TXT）。ないときは作図しません",
     u"the exchange file (JWC_TEMP.TXT); it must exist"},
    {"cli.opt.draw.new", u"受け渡しファイルがなければ、空の図面（初期値）から作図する",
     u"when the exchange file is missing, start from an\n"
     u"empty drawing"},
    {"cli.opt.draw.table",
     u"表のファイル（CSV、タブ区切り、空白区切り）。BOM がなく UTF-8 として正しければ\n"
     u"UTF-8、それ以外は ANSI コードページで読みます。- は標準入力から読みます",
     u"the table file (CSV, tab or blank separated):\n"
     u"UTF-8 when it has no byte-order mark and is valid\n"
     u"UTF-8, else the ANSI code page; - reads standard\n"
     u"input the same way"},
    {"cli.opt.draw.margins",
     u"セルのマージン（上,下,左,右。用紙上の mm、既定 0,0,0,0、±1000 まで）。\n"
     u"負の値で始めるときは --margins=-1,0,0,0 と書きます",
     u"cell margins in paper millimetres (default 0,0,0,0,\n"
     u"up to ±1000); write --margins=-1,0,0,0 for a\n"
     u"leading minus"},
    {"cli.opt.draw.right-align", u"数値のセルを右寄せにする", u"right-align cells that are numbers"},
    {"cli.opt.draw.out", u"受け渡しファイルではなく、このファイルに書き出す（- は標準出力）",
     u"write here instead of over the exchange file;\n"
     u"- is standard output"},
    {"cli.opt.ansi-codepage",
     u"BOM のないファイルのコードページ（iconv の名前、既定 CP932。Windows では無効）",
     u"code page of files without byte-order mark (an\n"
     u"iconv name, default CP932; no effect on Windows)"},
    {"cli.opt.preview.exchange", u"読み込む受け渡しファイル", u"the exchange file to read"},
    {"cli.opt.preview.svg", u"書き出す SVG ファイル（- は標準出力）",
     u"the SVG file to write; - is standard output"},
    {"cli.opt.preview.host",
     u"コマンド行の作図元になった受け渡しファイル（ツールが書き込む前のもの）。その文字種・縮尺・色を\n"
     u"先に読み込み、文字をホストが作図するとおりの大きさと色で描きます",
     u"the exchange file the command lines were drawn from (as it was before\n"
     u"the tool wrote into it): its text styles, scales and colours are read\n"
     u"first, so that texts show in the size and colour the host draws them"},
    {"cli.opt.preview.cells",
     u"extract が見つける表を重ねて描く。セルの枠はオレンジ、書き出す表（最も大きい表）では\n"
     u"文字のあるセルを青、空のセルを黄色で示します",
     u"lay the tables that extract finds over the picture: cell borders\n"
     u"orange; in the table it writes (the largest), cells with text blue,\n"
     u"empty cells yellow"},
    {"cli.opt.extract.exchange", u"読み込む受け渡しファイル", u"the exchange file to read"},
    {"cli.opt.extract.out", u"表を書き出すファイル（既定と - は標準出力）",
     u"write the table here (default and -: standard output)"},
    {"cli.opt.extract.format",
     u"csv はカンマ区切り（既定）、tsv はタブ区切り。空白・カンマ・引用符・改行を含むセルは\n"
     u"引用符で囲みます。xlsx はブック（--out でファイルを指定）。結合セル、セル内の改行、\n"
     u"文字の配置を保ち、図面と同じ表示になる数値だけを数値にします（1,250,000  28.0  007）",
     u"comma-separated (default) or tab-separated; a cell that holds a\n"
     u"blank, a comma, a quote or a line break is quoted. xlsx: a workbook\n"
     u"(needs --out PATH) with the joined cells merged, the lines of a cell\n"
     u"and each text's alignment; a number stays a number only with a format\n"
     u"that shows it as drawn (1,250,000  28.0  007)"},
    {"cli.opt.extract.encoding",
     u"utf8 は UTF-8（既定。ファイルには BOM を付ける）、ansi は ANSI コードページ",
     u"UTF-8 (default; a byte-order mark on files, none on standard output)\n"
     u"or the ANSI code page"},
    {"cli.opt.extract.clipboard",
     u"表をタブ区切りと、結合セルを含む HTML の表でクリップボードに入れる（表計算ソフトに\n"
     u"貼り付けられます）",
     u"put the table on the clipboard as tab-separated text and as an HTML\n"
     u"table with the merged cells, ready to paste"},
    {"cli.opt.extract.all", u"表が複数あるとき、すべてを空行で区切って書き出す（既定は最も大きい表だけ）",
     u"when the drawing holds several tables, write every one, a blank line\n"
     u"between (default: the largest)"},
    {"cli.opt.rewrite.exchange", u"受け渡しファイル。ないときは空の図面として読みます",
     u"the exchange file; a missing file reads as an empty drawing"},
    {"cli.opt.rewrite.out", u"受け渡しファイルではなく、このファイルに書き出す（- は標準出力）",
     u"write here instead of over the exchange file;\n"
     u"- is standard output"},
    {"cli.exit.0", u"成功", u"done"},
    {"cli.exit.1",
     u"受け渡しファイルが読めない、または書き出せなかった（書き出しに失敗したファイルは削除します）",
     u"the exchange file cannot be read, or the output cannot be written (a\n"
     u"failed write removes the file, so the host never takes half a file)"},
    {"cli.exit.2", u"オプションの誤り、または受け付けない入力（ファイルは変更しません。理由を表示します）",
     u"a mistake in the command, or an input that is refused (no file is\n"
     u"changed; the message says why)"},
    {"cli.err.see-help", u"{1}（q362cli {2} --help を参照）", u"{1} (see q362cli {2} --help)"},
    {"cli.err.no-command", u"コマンドを指定してください（q362cli --help を参照）",
     u"a command is needed (see q362cli --help)"},
    {"cli.err.unknown-command", u"「{1}」というコマンドはありません（q362cli --help を参照）",
     u"unknown command '{1}' (see q362cli --help)"},
    {"cli.err.unknown-option", u"「{1}」というオプションはありません", u"unknown option '{1}'"},
    {"cli.err.needs-value", u"{1} には値が必要です", u"{1} needs a value"},
    {"cli.err.takes-no-value", u"{1} には値を付けません", u"{1} takes no value"},
    {"cli.err.unexpected", u"余分な引数「{1}」があります", u"unexpected argument '{1}'"},
    {"cli.err.required", u"{1} を指定してください", u"{1} is required"},
    {"cli.err.path-not-utf8", u"ファイル名が正しい UTF-8 ではありません", u"a path is not valid UTF-8"},
    {"cli.err.path-empty", u"{1} に空のファイル名は指定できません", u"{1} needs a file name, not an empty text"},
    {"cli.err.codepage", u"「{1}」というコードページはありません", u"unknown code page '{1}'"},
    {"cli.err.no-memory", u"メモリーが足りません。ファイルは変更していません",
     u"not enough memory for this input; no file was changed"},
    {"cli.what.exchange", u"受け渡しファイル", u"the exchange file"},
    {"cli.what.table", u"表のファイル", u"the table file"},
    {"cli.what.stdout", u"標準出力", u"standard output"},
    {"cli.err.read", u"{1}「{2}」を読めません（{3}）", u"cannot read {1} '{2}' ({3})"},
    {"cli.err.nothing-written", u"{1}。何も書き出していません", u"{1}; nothing written"},
    {"cli.err.write", u"{1} に書き出せません（{2}）", u"cannot write {1} ({2})"},
    {"cli.err.write-kept", u"{1}。ファイルは元のままです", u"{1}; the file is left as it was"},
    {"cli.err.write-not-removed", u"{1}。ファイルを削除することもできませんでした",
     u"{1}; it could not be removed either"},
    {"cli.err.write-removed",
     u"{1}。CAD ソフトが書きかけのファイルを読まないよう、ファイルを削除しました",
     u"{1}; the file was removed, as the host expects after a failed write"},
    {"cli.err.exchange-missing", u"受け渡しファイル「{1}」がありません", u"no exchange file '{1}'"},
    {"cli.err.exchange-missing-new",
     u"受け渡しファイル「{1}」がありません。パスを確かめてください。空の図面から作図するときは --new を付けます",
     u"no exchange file '{1}'; check the path, or give --new to start from an empty drawing"},
    {"cli.err.folder", u"「{1}」はフォルダーです。ファイルを指定してください",
     u"'{1}' is a folder; name a file"},
    {"cli.err.not-exchange",
     u"「{1}」は受け渡しファイルではないようです（受け渡しファイルの行が 1 行もありません）",
     u"'{1}' does not look like an exchange file (no line in it is one)"},
    {"cli.err.not-exchange-table",
     u"「{1}」は受け渡しファイルではないようです（受け渡しファイルの行が 1 行もありません）。"
     u"--exchange と --table を逆に指定していませんか",
     u"'{1}' does not look like an exchange file (no line in it is one); are "
     u"--exchange and --table swapped?"},
    {"cli.err.table-too-large", u"表「{1}」が {2} MiB を超えています", u"the table '{1}' is larger than {2} MiB"},
    {"cli.err.single-cell",
     u"表「{1}」のセルが 1 つ以下です。表には 2 つ以上のセルが必要です",
     u"the table '{1}' has a single cell (or nothing); a table needs at least two cells"},
    {"cli.err.not-finite",
     u"表の座標が有限の数値になりません（文字の大きさと指示点に対してマージンが大きすぎます）",
     u"the table's coordinates would not be finite numbers (margins too large for the host's "
     u"text size and picked point)"},
    {"cli.err.table-nul",
     u"表「{1}」はテキストファイルではありません（先頭近くに NUL があります）。CSV かテキストで保存してください",
     u"the table '{1}' is not a text file (it holds NUL bytes near its start); save it as CSV "
     u"or text"},
    {"cli.err.table-zip",
     u"表「{1}」は ZIP 形式のファイルで、読める表計算ブックではありません。CSV で保存してください",
     u"the table '{1}' is a ZIP file and not a workbook that can be read; save the sheet as CSV"},
    {"cli.err.table-binary",
     u"表「{1}」はテキストファイルではありません（{2}です）。CSV かテキストで保存してください",
     u"the table '{1}' is not a text file (it is {2}); save it as CSV or text"},
    {"cli.doc.option", u"のオプション", u"option"},
    {"cli.doc.meaning", u"意味", u"meaning"},
    {"cli.doc.exit-code", u"終了コード", u"exit code"},
    {"cli.warn", u"注意：{1}", u"warning: {1}"},
    {"cli.kind.ole", u"古い形式の Office ファイル（.xls、.doc など）", u"an old-style Office file (.xls, .doc)"},
    {"cli.kind.pdf", u"PDF ファイル", u"a PDF file"},
    {"cli.kind.png", u"PNG 画像", u"a PNG picture"},
    {"cli.kind.jpeg", u"JPEG 画像", u"a JPEG picture"},
    {"cli.kind.gif", u"GIF 画像", u"a GIF picture"},
    {"cli.kind.gzip", u"gzip の圧縮ファイル", u"a gzip archive"},
    {"cli.kind.7z", u"7-Zip の圧縮ファイル", u"a 7-Zip archive"},
    {"cli.kind.rar", u"RAR の圧縮ファイル", u"a RAR archive"},
    {"cli.err.margins-count", u"--margins には 上,下,左,右 の 4 つの値が必要です（指定：「{1}」）",
     u"--margins needs four values T,B,L,R, got '{1}'"},
    {"cli.err.margins-number", u"--margins の「{1}」は数値ではありません",
     u"--margins: '{1}' is not a number"},
    {"cli.err.margins-range", u"--margins の {1} は ±1000 mm の範囲を超えています",
     u"--margins: {1} is beyond ±1000 mm"},

    // ---- table import: text files and the clipboard ----
    // {1} line, {2} cells of the line, {3} cells of the first row, {4} most
    // cells kept, {5} most characters kept.
    {"import.warn.many-cells", u"{1} 行目：セルが {2} 個あります。{4} 個目より後は読み込んでいません",
     u"line {1}: {2} cells; only the first {4} are kept"},
    {"import.warn.long-line", u"{1} 行目：{5} 文字を超えています。超えた部分は読み込んでいません",
     u"line {1}: longer than {5} characters; the rest is not read"},
    {"import.warn.unclosed-quote",
     u"{1} 行目：引用符（\"）が閉じていないため、行の終わりまでを 1 つのセルとして読み込みました",
     u"line {1}: a quote (\") is not closed, so the cell runs to the end of the line"},
    {"import.warn.blank-split",
     u"{1} 行目：半角スペースで区切られ、セルが {2} 個になりました（最初の行は {3} 個）。"
     u"スペースを含むセルは引用符（\"）で囲むか、ブックそのものを読み込んでください",
     u"line {1}: half-width spaces split it into {2} cells, the first row has {3}; put a cell "
     u"that holds spaces in quotes (\"), or load the workbook itself"},
    {"import.warn.nul", u"{1} 行目：NUL 文字があるため、そこから後は読み込んでいません",
     u"line {1}: a NUL character ends the text there; what follows is not read"},
    {"import.status.more", u"{1}（ほかに {2} 件の注意）", u"{1} (and {2} more notes)"},
    {"import.warn.more", u"ほかに {1} 行、同じ注意があります", u"{1} more lines like this"},

    // ---- workbooks (.xlsx, .ods, a spreadsheet's clipboard) ----
    {"workbook.not-workbook", u"ブックとして読めません（ZIP の中にブックの部品がありません）。",
     u"This is not a workbook (the ZIP holds no workbook parts)."},
    {"workbook.old-xls",
     u"古い形式の Excel ブック（.xls）は読めません。Excel で .xlsx 形式で保存し直してください。",
     u"An old Excel workbook (.xls) cannot be read. Save it as .xlsx in Excel and load that."},
    {"workbook.encrypted",
     u"パスワードで保護されたブックは読めません。パスワードを解除して保存し直してください。",
     u"The workbook is protected by a password. Remove the password, save it and load it again."},
    {"workbook.damaged", u"ブックが壊れているか、途中で切れています（{1}）。",
     u"The workbook is damaged or truncated ({1})."},
    {"workbook.zip64", u"ZIP64 形式のブックには対応していません。",
     u"Workbooks in the ZIP64 format are not supported."},
    {"workbook.method", u"ブックの部品 {1} は対応していない方式で圧縮されています。",
     u"The workbook part {1} is compressed by an unsupported method."},
    {"workbook.missing-part", u"ブックに部品 {1} がありません。", u"The workbook has no part {1}."},
    {"workbook.cap-entries", u"ブック内のファイル数が上限 {1} を超えています。",
     u"The workbook holds more files than the limit of {1}."},
    {"workbook.cap-entry-size", u"ブックの部品 {1} は展開すると上限 {2} MiB を超えます。",
     u"The workbook part {1} inflates to more than the limit of {2} MiB."},
    {"workbook.cap-cells", u"シートのセル数が上限 {1} を超えています。",
     u"The sheet has more cells than the limit of {1}."},
    {"workbook.cap-text", u"セル {1} の文字数が上限 {2} 文字を超えています。",
     u"Cell {1} holds more characters than the limit of {2}."},
    {"workbook.xml-bad", u"ブックの部品 {1} の XML が正しくありません（{2} バイト目付近）。",
     u"The XML of the workbook part {1} is not well-formed (near byte {2})."},
    {"workbook.xml-doctype", u"ブックの部品 {1} に文書型宣言（DOCTYPE）があるため読みません。",
     u"The workbook part {1} has a document type declaration (DOCTYPE) and is not read."},
    {"workbook.xml-deep", u"ブックの部品 {1} は XML の入れ子が上限 {2} 段を超えています。",
     u"The XML of the workbook part {1} nests deeper than the limit of {2} levels."},
    {"workbook.no-visible-sheet", u"ブックに表示されているシートがありません。",
     u"The workbook has no visible sheet."},
    {"workbook.unknown-sheet", u"シート「{1}」はありません。ブックのシート: {2}",
     u"There is no sheet \"{1}\". The workbook's sheets: {2}"},
    {"workbook.empty-sheet", u"シート「{1}」は空です（表示されるセルがありません）。",
     u"The sheet \"{1}\" is empty (no visible cell holds anything)."},
    {"workbook.sst-index", u"セル {1} が指す共有文字列 {2} がありません（ブックが壊れています）。",
     u"Cell {1} refers to shared string {2}, which does not exist (the workbook is damaged)."},
    {"workbook.merge-overlap", u"結合セル {1} と {2} が重なっています（ブックが壊れています）。",
     u"The merged ranges {1} and {2} overlap (the workbook is damaged)."},
    {"workbook.merge-bad", u"結合セルの範囲 {1} が正しくないか、シートの範囲外です。",
     u"The merged range {1} is not valid or lies outside the sheet."},
    {"workbook.cell-ref", u"セル参照 {1} が正しくないか、シートの範囲（XFD1048576 まで）を超えています。",
     u"The cell reference {1} is not valid or lies beyond the sheet (XFD1048576)."},
    {"workbook.cell-order", u"セル {1} が前のセルより前にあります（セルの順序が正しくありません）。",
     u"Cell {1} comes before the cell preceding it (the cells are out of order)."},
    {"workbook.bad-value", u"セル {1} の値「{2}」が数値として読めません。",
     u"The value \"{2}\" of cell {1} is not a number."},
    {"workbook.warn-formula", u"数式の計算結果が保存されていないため空欄にしたセル: {1}",
     u"Formula cells without a stored result, left empty: {1}"},
    {"workbook.warn-format", u"表示形式に対応していないため標準の形式で表示したセル: {1}",
     u"Cells whose number format is not supported, shown as General: {1}"},
    {"workbook.more-cells", u"{1} ほか {2} セル", u"{1} and {2} more"},
    {"workbook.cols-capped", u"列が {1} 列を超えるため、{2} 列目以降は読み込みませんでした。",
     u"The table has more than {1} columns; columns from {2} on were not loaded."},
    {"workbook.opt.sheet",
     u"表がブック（.xlsx、.xlsm、.ods）のとき、読むシートの名前。省略すると\n"
     u"表示されている最初のシートを読みます",
     u"the sheet to read when the table is a workbook (.xlsx, .xlsm, .ods);\n"
     u"without it the first visible sheet is read"},
    {"workbook.sheet-not-workbook",
     u"--sheet はブック（.xlsx、.xlsm、.ods）にだけ使えます。表「{1}」はブックではありません",
     u"--sheet applies to a workbook (.xlsx, .xlsm, .ods) only; the table '{1}' is not one"},
    {"workbook.unreadable", u"ブック {1} を読めません: {2}", u"The workbook {1} cannot be read: {2}"},
    {"clip.too_many_cells", u"クリップボードの表はセルが多すぎます（上限 {1} セル）。範囲を分けてコピーしてください。",
     u"The table on the clipboard has too many cells (at most {1}). Copy it in smaller parts."},
    {"clip.too_wide", u"クリップボードの表は列が多すぎます（上限 {1} 列）。",
     u"The table on the clipboard has too many columns (at most {1})."},
    {"clip.too_long", u"クリップボードの表は行が多すぎます（上限 {1} 行）。",
     u"The table on the clipboard has too many rows (at most {1})."},
    {"clip.xml_broken", u"クリップボードの表計算データ（XML Spreadsheet）が壊れています。",
     u"The spreadsheet data on the clipboard (XML Spreadsheet) is damaged."},
    {"clip.format_unsupported",
     u"セル {1} の表示形式「{2}」には対応していないため、標準の形式で表示しました。",
     u"Cell {1}: the number format \"{2}\" is not supported; the number is shown in the General format."},
    {"clip.format_too_large", u"クリップボードの「{1}」形式は大きすぎるため使いません（上限 {2} MB）。",
     u"The clipboard's \"{1}\" data is too large to use (at most {2} MB)."},
    {"clip.format_unusable", u"クリップボードの「{1}」形式は使えません: {2}",
     u"The clipboard's \"{1}\" data cannot be used: {2}"},
    {"clip.cols_cut", u"表の {1} 列のうち、先頭の {2} 列だけを取り込みました。",
     u"Only the first {2} of the table's {1} columns were imported."},

    // ---- layout and drawing ----

    // ---- the window's status line ----
    {"window.margins_too_large",
     u"マージンが大きすぎるため作図しません（ファイルはそのまま）",
     u"Not drawn: the margins are too large for the text size (the file is as it was)."},
    {"window.out_of_memory_drawing",
     u"メモリが足りないため作図しません（ファイルはそのまま）",
     u"Not drawn: not enough memory (the file is as it was)."},
    {"window.exchange_unreadable",
     u"JWC_TEMP.TXT を読めないため作図しません（ファイルはそのまま）: {1}",
     u"Not drawn: JWC_TEMP.TXT cannot be read (the file is as it was): {1}"},
    {"window.table_too_big",
     u"表が大きすぎてメモリが足りません",
     u"The table is too large for the memory."},

    // ---- extract and the way back ----
    {"extract.help.q362x",
     u"使い方: q362x [--exchange PATH] [--out PATH] [q362cli extract のオプション]\n"
     u"\n"
     u"このプログラムと同じフォルダーの受け渡しファイル（JWC_TEMP.TXT）に作図された表を\n"
     u"クリップボードに入れます。表計算ソフトにそのまま貼り付けられます。\n"
     u"うまくいかなかったときだけメッセージを表示します。オプションは q362cli extract --help で確かめられます。\n",
     u"usage: q362x [--exchange PATH] [--out PATH] [options of q362cli extract]\n"
     u"\n"
     u"Puts the table drawn in the exchange file beside this program\n"
     u"(JWC_TEMP.TXT) on the clipboard, ready to paste into a spreadsheet.\n"
     u"Shows a message only when that fails. q362cli extract --help tells the\n"
     u"options.\n"},
    {"extract.err.see-q362x-help", u"{1}（q362x --help を参照）", u"{1} (see q362x --help)"},
    {"extract.err.clipboard-and-out", u"--clipboard と --out は同時に指定できません",
     u"--clipboard and --out exclude each other"},
    {"extract.err.out-is-exchange",
     u"--out に受け渡しファイルが指定されています。extract は受け渡しファイルを変更しません",
     u"--out names the exchange file, which extract never changes"},
    {"extract.err.format", u"--format には csv、tsv、xlsx のいずれかを指定します（指定：「{1}」）",
     u"--format is csv, tsv or xlsx, not '{1}'"},
    {"extract.err.clipboard-tsv", u"クリップボードにはタブ区切りでしか入れられません（--format tsv）",
     u"the clipboard takes tab-separated text (--format tsv)"},
    {"extract.err.encoding", u"--encoding には utf8 か ansi を指定します（指定：「{1}」）",
     u"--encoding is utf8 or ansi, not '{1}'"},
    {"extract.err.no-table",
     u"「{1}」に表が見つかりません。{2}。表の罫線と文字を選択してから、もう一度実行してください",
     u"no table in '{1}': {2}; select the table's rules and texts in the host and try again"},
    {"extract.note.no-table-cells", u"表が見つかりません。{1}", u"no table: {1}"},
    {"extract.note.several",
     u"図面に表が {1} 個あります。最も大きい表（{2} 行 {3} 列）を書き出し、ほかの {4} 個は"
     u"書き出していません（すべて書き出すには --all）",
     u"the drawing holds {1} tables; wrote the largest ({2} rows, {3} columns) and left {4} "
     u"others (--all writes every one)"},
    {"extract.note.two",
     u"図面に表が 2 個あります。最も大きい表（{1} 行 {2} 列）を書き出し、もう 1 個は"
     u"書き出していません（すべて書き出すには --all）",
     u"the drawing holds 2 tables; wrote the largest ({1} rows, {2} columns) and left 1 other "
     u"(--all writes every one)"},
    {"extract.note.replaced",
     u"ANSI コードページにない文字を代わりの文字で書き出しました。--encoding utf8 ならすべて残ります",
     u"some characters are not in the ANSI code page and were written as replacements; "
     u"--encoding utf8 keeps them all"},
    {"extract.err.clipboard",
     u"クリップボードに入れられません（この環境では使えません）。--format tsv --out - で書き出し、"
     u"システムのクリップボード用ツールに渡してください",
     u"cannot put the table on the clipboard (none is within reach here); write it with "
     u"--format tsv --out - and hand that to the system's clipboard tool"},
    {"extract.err.stdout", u"表を標準出力に書き出せません", u"cannot write the table to standard output"},
    {"extract.none.nothing", u"図面に線がありません", u"the drawing holds no lines"},
    {"extract.none.texts-only", u"図面に文字はありますが、線がありません",
     u"the drawing holds texts but no lines"},
    {"extract.none.slanted", u"{1} 本の線のうち、水平または垂直の線が 1 本もありません",
     u"none of its {1} lines is horizontal or vertical"},
    {"extract.none.few-rules",
     u"水平の罫線が {1} 本、垂直の罫線が {2} 本です。表にはそれぞれ 2 本以上必要です",
     u"its rules: {1} horizontal, {2} vertical; a table needs at least two of each"},
    {"extract.none.crossings", u"{1} 本の線の交差が多すぎて、表を探しきれません",
     u"its {1} lines cross too often to be searched for a table"},
    {"extract.none.too-many-cells",
     u"罫線から {1} を超えるセルができ、線 {2} 本・文字 {3} 個に対して多すぎます",
     u"its rules would make a table of more than {1} cells, too many for its {2} lines and {3} "
     u"texts"},
    {"extract.none.no-cell", u"水平・垂直の罫線で囲まれたセルがありません",
     u"its horizontal and vertical rules close no cell"},
    {"extract.err.xlsx-needs-file",
     u"ブック（.xlsx）はファイルに書き出します。--out で書き出し先のファイルを指定してください",
     u"a workbook (.xlsx) is written to a file: give it with --out PATH"},
    {"extract.err.xlsx-encoding",
     u"ブック（.xlsx）の文字は常に UTF-8 です。--encoding は csv と tsv にだけ指定できます",
     u"a workbook (.xlsx) always holds its texts in UTF-8; --encoding applies to csv and tsv only"},
    {"extract.err.xlsx-too-large",
     u"表が大きすぎて 1 つのブックに収まらないため、'{1}' に書き出せません。--format csv で書き出してください",
     u"cannot write '{1}': the table is too large for one workbook; write it with --format csv"},

    // ---- replacing a drawn table, splitting a long one ----
    {"replace.no_table",
     u"選択された図形に表が見つからないため、置き換えません（{1}）。置き換える表を選択してから起動してください。",
     u"no table found in the selected entities ({1}); nothing replaced. Select the table to replace and start again."},
    {"replace.none.no-table", u"表が見つかりません", u"no table was found"},
    {"replace.none.single-cells", u"罫線が囲むのは一つだけのセル（図枠など）で、表ではありません",
     u"its rules close single cells only (a frame, for example), no table"},
    {"replace.window_no_table",
     u"選択された図形に表がありません。置き換える表を選択してから起動するか、チェックを外してください。",
     u"No table in the selected entities: select the table to replace and start again, or untick the box."},
    {"replace.window_ok_again",
     u"もう一度ＯＫで作図します。{1}",
     u"Press OK again to draw: {1}"},
    {"replace.several",
     u"表が {1} 個選択されています。最も大きい表（{2} 行 × {3} 列）を置き換えます。",
     u"{1} tables selected; the largest ({2} rows x {3} columns) is replaced"},
    {"replace.parts",
     u"{1} 個に分けて作図された表を、まとめて置き換えます。",
     u"the table drawn in {1} parts is replaced with all its parts"},
    {"replace.opt.replace",
     u"選択された図形の中の表（最も大きい表。分割して作図した表はすべての部分）を置き換える:\n"
     u"その罫線と文字を除き、ほかの図形は受け取ったとおりに書き戻し、新しい表を\n"
     u"古い表の左上の角に、古い表のレイヤ・線色・線種・文字種で作図する",
     u"replace the table among the host's entities (the largest; all its parts\n"
     u"when it was drawn in parts): its rules and texts are left out, every other\n"
     u"entity goes back as it came, and the new table stands at its top-left\n"
     u"corner in its layer, colour, line type and text style"},
    {"replace.opt.keep-widths",
     u"--replace と一緒に: 新しい文字が収まる列は古い列幅のまま、収まらない列だけ広げる",
     u"with --replace: each column keeps its old width where the new text fits,\n"
     u"and widens where it does not"},
    {"split.opt.rows", u"本体の行が N 行までの部分に分け、指示点から右へ並べる",
     u"draw the table in parts of at most N body rows, side by side from the\n"
     u"picked point"},
    {"split.opt.height", u"見出しを含めて高さ MM（図寸 mm）までの部分に分ける",
     u"parts at most MM paper millimetres tall, header included"},
    {"split.opt.header-rows", u"先頭の K 行を見出しとして各部分の上にくり返す（行数に数えない）",
     u"the first K rows head every part and are not counted"},
    {"split.opt.gap", u"部分と部分の間隔（図寸 mm、既定 0）。結合セルは切らず、その手前で部分を終える",
     u"space between the parts in paper millimetres (default 0); a merged range is\n"
     u"never cut: its part ends before it"},
    {"replace.keep_needs_replace",
     u"--keep-widths は --replace と一緒に指定してください。",
     u"--keep-widths needs --replace"},
    {"split.bad_count",
     u"{1} には 1 以上の整数を指定してください（指定値: {2}）。",
     u"{1} needs a whole number of at least 1, not '{2}'"},
    {"split.bad_header",
     u"--header-rows には 0 以上の整数を指定してください（指定値: {1}）。",
     u"--header-rows needs a whole number of at least 0, not '{1}'"},
    {"split.bad_length",
     u"{1} には 0 より大きい図寸 mm を指定してください（指定値: {2}）。",
     u"{1} needs a length in paper millimetres above 0, not '{2}'"},
    {"split.bad_gap",
     u"--split-gap には 0 以上の図寸 mm を指定してください（指定値: {1}）。",
     u"--split-gap needs a length in paper millimetres of at least 0, not '{1}'"},
    {"split.needs_limit",
     u"{1} は --split-rows か --split-height と一緒に指定してください。",
     u"{1} needs --split-rows or --split-height"},
    {"split.header_rows",
     u"見出し行数 {1} が表の行数 {2} 以上のため、分割できません。見出し行数を減らしてください。",
     u"{1} header rows leave no body rows in a table of {2} rows; nothing written"},
    {"split.no_row_height",
     u"行の高さが 0 以下のため、高さでは分割できません。マージンを見直してください。",
     u"the row height is not above 0 (see the margins), so the table cannot be split by height; nothing written"},
    {"split.height_too_small",
     u"高さ {1} mm には見出し {2} 行と本体 1 行が収まらないため、分割できません。",
     u"a part {1} mm tall cannot hold the {2} header rows and one body row; nothing written"},
    {"split.header_cuts_merge",
     u"{2} 行目からの結合セルが見出し（{1} 行）の外まで続くため、分割できません。",
     u"the merged range from row {2} runs past the {1} header rows, and a split would cut it; nothing written"},
    {"split.over_limit",
     u"{1} 行目からの結合セルが部分に収まらないため、その部分は上限を超えます。",
     u"the merged range from row {1} is taller than a part allows; its part is drawn over the limit"},
    {"split.over_limit_row",
     u"{1} 行目が部分の高さに収まらないため、その部分は上限を超えます。",
     u"row {1} is taller than a part allows; its part is drawn over the limit"},

};

// -1 means that no language has been settled yet; any other value is a Lang cast to int. The test
// for "not yet" is value < 0, so the values of Lang must stay at 0 or above, or the choice would
// be worked out again on each call. It is atomic because lookups on several threads may read it
// while another stores it. Its constant initialiser means it is ready before any dynamic
// initialisation, unlike the catalogue vector above, which is filled at run time.
std::atomic<int> gLanguage{-1};

}  // namespace

// Settles the language lazily: the first call without a stored choice looks at Q362_LANG, then at
// the platform, and stores the answer; later calls only load an integer. The order of precedence
// is therefore a language set through SetLanguage, then the environment variable, then the user's
// system language.
Lang Language() {
  // Relaxed order is enough here, because the integer is the whole message: no other data is
  // published along with it. A thread that still sees -1 only works out the answer for itself.
  int lang = gLanguage.load(std::memory_order_relaxed);
  // Entered only while nothing is stored. A value put there by SetLanguage before the first lookup
  // skips this block, so neither the environment nor the platform is consulted and neither can
  // override it.
  if (lang < 0) {
    // Q362_LANG=ja or en overrides the user's language: for scripts whose
    // output is read by a program, and for a user who prefers the other one.
    const char* chosen = std::getenv("Q362_LANG");
    // getenv returns null for a variable that is not set, and a string_view must not be built from
    // a null pointer, so null is replaced first. The view does not copy the environment's text; it
    // is used only in the next few lines and must not be kept, since a later change of the
    // environment may invalidate it.
    const std::string_view over = chosen ? chosen : "";
    // The match is exact and case-sensitive. "ja" and "en" are taken; "JA", "ja_JP" or "english"
    // are not, and lead to the platform's answer without any message to the user.
    if (over == "ja" || over == "en") {
      // The outer test has already limited the value to two spellings, so whatever is not "ja"
      // here must be "en". A third language would need its spelling added to both tests, or it
      // would be taken for English.
      lang = static_cast<int>(over == "ja" ? Lang::Ja : Lang::En);
    } else {
      // Without a usable override the user's system language decides, and there are only two
      // outcomes: Japanese for users whose system says so, English for everyone else. A user with
      // a French system, for example, reads the English texts.
      lang = platform::UserLanguageIsJapanese() ? static_cast<int>(Lang::Ja) : static_cast<int>(Lang::En);
    }
    // Storing the result means that the environment and the platform are asked only until an
    // answer is there. A change of Q362_LANG inside the running process therefore has no effect
    // afterwards; SetLanguage is the way to switch then. Two threads arriving here together each
    // store what they found, which is the same value as long as the environment and the user's
    // setting have not changed in between.
    gLanguage.store(lang, std::memory_order_relaxed);
  }
  // Returns the local copy instead of loading the atomic again, so the caller gets the value this
  // call read or worked out. At this point it is no longer negative, and the cast back to Lang
  // undoes the cast made when it was stored.
  return static_cast<Lang>(lang);
}

// Overrides whatever Language would have worked out, including Q362_LANG, because a stored value
// stops that search. It may be called before or after the first lookup. Only later lookups are
// affected: a String that Text has already returned is a finished copy and stays in the language
// it was made in, so texts already on display have to be fetched again after a switch.
void SetLanguage(Lang lang) { gLanguage.store(static_cast<int>(lang), std::memory_order_relaxed); }

// Hands out the catalogue itself, not a copy, in the order in which the entries are written above.
// The patterns are raw: both languages are there, and {1} to {9} are not filled in. The reference
// stays good until the static objects are destroyed at exit, and since the vector is const,
// nothing can be added or changed through it.
const std::vector<Entry>& Catalogue() { return kCatalogue; }

// Looks up the key, picks the pattern for the current language and copies it unit by unit, putting
// arguments in place of {1} to {9}. Placeholders go by number and not by position, so each
// language can order its sentence freely. For clip.cols_cut with the arguments 300 and 256, the
// Japanese pattern names {1} first, while the English gives "Only the first 256 of the table's 300
// columns were imported." The arguments are views, needed only during the call; the result owns
// its text. The catalogue must already be constructed, so do not call this from another file's
// static initialiser.
String Text(std::string_view key, std::initializer_list<std::u16string_view> args) {
  // A plain search from the front, comparing contents, so the entries need no sorted order and can
  // stay grouped by area. If a key were listed twice, the first entry would win and the second
  // would never be shown. Keys must match to the letter: some areas write hyphens
  // (extract.none.no-cell), others underscores (clip.too_wide), and replace.none.no-table and
  // replace.no_table are different entries. The cost grows with the size of the catalogue, which
  // is fine for messages but not for an inner loop.
  auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                         [&](const Entry& e) { return key == e.key; });
  // Must come before the entry is used, since end() points to no entry. A key that is not found
  // becomes the text itself: "cli.exit.9" comes back as "cli.exit.9", so a mistyped key shows up
  // in the output instead of stopping the program. The arguments are dropped in that case. Each
  // char is widened to one UTF-16 unit by itself, which gives the right text only for ASCII keys,
  // so keep keys ASCII.
  if (it == kCatalogue.end()) return String(key.begin(), key.end());
  // The language is asked for on each lookup, so a switch through SetLanguage takes effect with
  // the very next text. Both patterns of an entry are filled from the same argument list, so a
  // number must stand for the same argument in both. When a pattern is changed, check the other
  // language and the callers with it. Numbering is not shared between similar entries: the row
  // count is {2} in extract.note.several but {1} in extract.note.two.
  const std::u16string_view pattern = Language() == Lang::Ja ? it->ja : it->en;
  // Collects the finished text. The pattern is only read, never changed in place, so the same
  // entry can serve any number of calls, also on several threads at once.
  String out;
  // An estimate to save reallocations, not a limit. Each placeholder takes three units of the
  // pattern, so a longer argument, such as a path, can push the result past this size and the
  // string then grows by itself.
  out.reserve(pattern.size());
  // Walks the pattern by UTF-16 units, not by characters. That is enough, because the braces and
  // digits looked for are ASCII and can never be half of a surrogate pair, so Japanese text and
  // pairs pass through unharmed. Only the pattern is scanned, never the inserted text: a file name
  // that contains "{2}" is shown as it is, and a message already filled in can be passed as an
  // argument of another one, as the pattern of cli.err.nothing-written allows.
  for (size_t i = 0; i < pattern.size(); ++i) {
    // {n}: argument n (1 to 9); anything else is kept as it stands.
    if (pattern[i] == u'{' && i + 2 < pattern.size() && pattern[i + 1] >= u'1' &&
        pattern[i + 1] <= u'9' && pattern[i + 2] == u'}') {
      // Turns the digit into a zero-based index: {1} gives 0 and {9} gives 8. The range test above
      // keeps the difference from going negative, which would become a huge size_t. Only one digit
      // is read, so {10} is no placeholder: the unit after the 1 is not a closing brace, and the
      // four units are copied as text. {0} is copied in the same way.
      const size_t n = static_cast<size_t>(pattern[i + 1] - u'1');
      // A number beyond the arguments given adds nothing, and its placeholder still disappears:
      // "{1} needs a value" without arguments gives " needs a value". The opposite case is
      // harmless too, as arguments that the pattern does not name are ignored. This lets related
      // messages share one numbered list: import.warn.long-line names only {1} and {5}, and needs
      // at least five arguments for the {5} to be filled. The list has no operator[], so the
      // element is reached through begin().
      if (n < args.size()) out += *(args.begin() + n);
      // Moves to the closing brace; the ++i of the loop then steps past it, three units in all.
      // With "{1} needs a value", i goes from 0 to 2 here, and the next round starts at 3, on the
      // blank.
      i += 2;
      // Skips the copying below. Without it, the closing brace on which i now stands would be
      // added after the argument.
      continue;
    }
    // Everything that is not a complete placeholder arrives here, line breaks and single braces
    // included. There is no escape sequence, so a pattern cannot show a literal "{1}", except by
    // receiving it as an argument.
    out += pattern[i];
  }
  return out;
}

// For callers that need bytes instead of UTF-16. The arguments are still UTF-16 views, as they are
// put into the pattern before the conversion; text held in UTF-8 has to be converted by the caller
// first. Missing keys, missing arguments and the choice of language behave exactly as in Text.
std::string Utf8(std::string_view key, std::initializer_list<std::u16string_view> args) {
  // Converts the whole finished text at once, not the pattern and the arguments separately. The
  // temporary from Text lives until the end of this statement, long enough for the conversion to
  // read it, and the caller receives a string of its own.
  return Utf16ToUtf8(Text(key, args));
}

}  // namespace msg
