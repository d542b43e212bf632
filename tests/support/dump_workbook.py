"""Reads an .xlsx workbook back with openpyxl and prints it as JSON for the tests.

Run by Debian's own interpreter (/usr/bin/python3), which sees python3-openpyxl.
Prints: the sheets in tab order, the active one, and per sheet its column widths
(in characters, as the spreadsheet shows them) and every cell that holds a value
or a style: value, type, formula, font, fill, number format and borders.
"""
import datetime
import json
import sys

import openpyxl


def colour(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:].upper()


def plain(v):
    if isinstance(v, datetime.datetime):
        return v.date().isoformat() if v.time() == datetime.time(0) else v.isoformat()
    if isinstance(v, datetime.date):
        return v.isoformat()
    return v


def main(path):
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    out = {"sheets": formulas.sheetnames, "active": formulas.active.title, "cells": {}, "widths": {}}
    for ws in formulas.worksheets:
        vs = values[ws.title]
        widths = {}
        for letter, dim in ws.column_dimensions.items():
            if dim.width:
                # Stored widths carry the cell padding: 13 characters are kept as 13.71.
                widths[letter] = round((dim.width * 7 - 5) / 7, 1)
        out["widths"][ws.title] = widths
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                v = vs[c.coordinate].value
                entry = {
                    "value": plain(v),
                    "type": ("date" if c.is_date else
                             "number" if isinstance(v, (int, float)) and not isinstance(v, bool) else
                             "text" if isinstance(v, str) else
                             "empty" if v is None else type(v).__name__),
                    "font": {"bold": bool(c.font.b), "size": c.font.sz, "color": colour(c.font.color),
                             "name": c.font.name},
                    "fill": colour(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                    "format": c.number_format,
                    "border": all(getattr(c.border, s).style == "thin"
                                  for s in ("left", "right", "top", "bottom")),
                }
                if isinstance(c.value, str) and c.value.startswith("="):
                    entry["formula"] = c.value
                cells[c.coordinate] = entry
        out["cells"][ws.title] = cells
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
