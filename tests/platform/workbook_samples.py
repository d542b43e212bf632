# Writes the workbooks the reader's tests read, into the folder named by the first
# argument: one by openpyxl and one put together by hand (inline strings, absolute
# relationship targets, the first tab in a part named last), and two damaged ones.
import datetime
import os
import sys
import zipfile

import openpyxl

out = sys.argv[1]

book = openpyxl.Workbook()
zeta = book.active
zeta.title = "Zeta"
zeta.append(["Code", "Name", "Amount", "When", "Flag", "Rate"])
zeta.append(["A1", "Mehta Stores", 12.5, datetime.date(2024, 4, 1), True, 18])
zeta.append(["B2", None, 7, datetime.datetime(2024, 4, 2, 10, 30), False, 0.25])
zeta.append(["C3", "Trailing"])
zeta.append([9876543210, "O'Brien & Co"])
zeta["D6"] = 45382
zeta["D6"].number_format = "dd/mm/yyyy"
zeta["C6"] = 1234.5
zeta["C6"].number_format = "#,##0.00"
zeta["A6"] = "D4"
book.create_sheet("Alpha").append(["not", "this", "one"])
book.create_sheet("Mid").append(["nor", "this"])
book.save(os.path.join(out, "openpyxl.xlsx"))

CT = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>"""
RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/>
</Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Ledgers" sheetId="2" r:id="rId2"/><x:sheet name="Aardvark" sheetId="1" r:id="rId1"/></x:sheets>
</x:workbook>"""
WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
</Relationships>"""
SHEET1 = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>wrong sheet</x:t></x:is></x:c></x:row>
</x:sheetData></x:worksheet>"""
SHEET2 = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>Code</x:t></x:is></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>Name</x:t></x:is></x:c></x:row>
<x:row r="3"><x:c r="A3" t="inlineStr"><x:is><x:t xml:space="preserve">  K1 </x:t></x:is></x:c><x:c r="C3" t="inlineStr"><x:is><x:r><x:t>Rich </x:t></x:r><x:r><x:t>Text</x:t></x:r></x:is></x:c><x:c r="D3" t="b"><x:v>1</x:v></x:c><x:c r="E3"><x:v>-3.75</x:v></x:c><x:c r="F3" t="inlineStr"><x:is><x:t></x:t></x:is></x:c></x:row>
</x:sheetData></x:worksheet>"""


def hand_made(name, sheet2, sheet1=SHEET1):
    """The hand-made workbook under that name, its first tab's part holding sheet2."""
    with zipfile.ZipFile(os.path.join(out, name), "w") as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        if sheet1 is not None:
            z.writestr("xl/worksheets/sheet1.xml", sheet1)
        z.writestr("xl/worksheets/sheet2.xml", sheet2)


hand_made("handmade.xlsx", SHEET2)

hand_made("brokenxml.xlsx", SHEET2[:300], None)

with open(os.path.join(out, "openpyxl.xlsx"), "rb") as f:
    whole = f.read()
with open(os.path.join(out, "truncated.xlsx"), "wb") as f:
    f.write(whole[: len(whole) // 2])

# A number cell that holds no number, and a cell past the last row a worksheet has.
for name, cell in (("badnumber.xlsx", '<x:c r="A2"><x:v>abc</x:v></x:c>'),
                   ("farcell.xlsx", '<x:c r="A2000000" t="inlineStr"><x:is><x:t>far</x:t></x:is></x:c>')):
    row = 2 if name == "badnumber.xlsx" else 2000000
    hand_made(name, SHEET2.replace('<x:row r="3">', '<x:row r="%d">%s</x:row><x:row r="3">' % (row, cell), 1))

# Rows that do not come in ascending order: row 3, then row 2.
hand_made("unordered.xlsx", SHEET2.replace(
    '</x:sheetData>', '<x:row r="2"><x:c r="A2" t="inlineStr"><x:is><x:t>late</x:t></x:is></x:c></x:row></x:sheetData>', 1))
