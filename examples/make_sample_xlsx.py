"""Makes examples/sample.xlsx: a small schedule with a two-row merged header,
a cell of two lines, Japanese text and a few formatted numbers.
    /usr/bin/python3 examples/make_sample_xlsx.py examples/sample.xlsx"""
import datetime
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment

wb = Workbook()
ws = wb.active
ws.title = "工程表"
centre = Alignment(horizontal="center", vertical="center")
header = [("A1", "A2", "工種"), ("B1", "C1", "工期"), ("D1", "D2", "金額"), ("E1", "E2", "進捗"),
          ("F1", "F2", "備考")]
for first, last, text in header:
    ws[first] = text
    ws[first].alignment = centre
    ws.merge_cells(f"{first}:{last}")
ws["B2"] = "着工"
ws["C2"] = "完了"
ws["B2"].alignment = centre
ws["C2"].alignment = centre
rows = [
    ("仮設工事", datetime.date(2027, 4, 1), datetime.date(2027, 4, 30), 1250000, 1.0, "完了"),
    ("基礎工事", datetime.date(2027, 5, 6), datetime.date(2027, 6, 25), 4830000, 0.625,
     "鉄筋 D13\n型枠転用あり"),
    ("躯体工事", datetime.date(2027, 6, 28), datetime.date(2027, 9, 30), 12400000, 0.125, ""),
    ("内装工事", datetime.date(2027, 10, 1), datetime.date(2028, 1, 31), 6275500, 0, "別途見積"),
]
for r, row in enumerate(rows, start=3):
    for c, value in enumerate(row, start=1):
        if value == "":
            continue
        cell = ws.cell(row=r, column=c, value=value)
        if c in (2, 3):
            cell.number_format = "yyyy/m/d"
        elif c == 4:
            cell.number_format = '[$￥-411]#,##0'
        elif c == 5:
            cell.number_format = "0.0%"
ws["F4"].alignment = Alignment(wrap_text=True, vertical="top")
ws.column_dimensions["F"].width = 16
wb.save(sys.argv[1])
