#!/usr/bin/python3
"""Checks a workbook that q362cli extract --format xlsx wrote, by opening it
with openpyxl: every cell's value, number format, alignment and wrapping, and
the merged ranges, against a JSON file of what the drawing shows.

usage: xlsx_check.py WORKBOOK EXPECTED_JSON
Exit 0 passed, 1 failed, 77 openpyxl is missing."""
import json
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is missing")
    sys.exit(77)

book, expected_path = sys.argv[1], sys.argv[2]
with open(expected_path, encoding="utf-8") as f:
    expected = json.load(f)
sheet = openpyxl.load_workbook(book).active
failures = []
seen = set()
for ref, (shown, value, fmt, h, v, wrap) in expected["cells"].items():
    cell = sheet[ref]
    seen.add(ref)
    got = (cell.value, cell.number_format, cell.alignment.horizontal,
           cell.alignment.vertical, bool(cell.alignment.wrap_text))
    want = (value, fmt, h, v, wrap)
    if got != want or type(cell.value) is not type(value):
        failures.append(f"{ref}: got {got!r}, want {want!r} (shows {shown!r})")
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None and cell.coordinate not in seen:
            failures.append(f"{cell.coordinate}: unexpected {cell.value!r}")
merges = sorted(str(r) for r in sheet.merged_cells.ranges)
if merges != sorted(expected["merges"]):
    failures.append(f"merged ranges {merges}, want {sorted(expected['merges'])}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
