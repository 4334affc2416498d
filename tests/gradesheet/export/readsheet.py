#!/usr/bin/env python3
"""Reads the first worksheet of a spreadsheet file with a reader that is not
the program's own and prints its name and cells, one per line:
"row,column:T:text" or "row,column:N:number" (numbers in their shortest
form). Exits 3 when the reader's module is missing.

    readsheet.py xlsx|ods|xls FILE
"""

import sys


def number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = "T" if isinstance(cell.value, str) else "N"
            value = cell.value if kind == "T" else number(cell.value)
            cells.append((cell.row - 1, cell.column - 1, kind, value))
    return sheet.title, cells


def read_ods(path):
    import zipfile
    from odf import teletype
    from odf.opendocument import load
    from odf.table import Table, TableCell, TableRow
    with zipfile.ZipFile(path) as archive:
        first = archive.infolist()[0]
        if first.filename != "mimetype" or first.compress_type != zipfile.ZIP_STORED:
            raise SystemExit("mimetype is not the first entry, stored")
    doc = load(path)
    table = doc.spreadsheet.getElementsByType(Table)[0]
    cells = []
    r = 0
    for row in table.getElementsByType(TableRow):
        c = 0
        for cell in row.childNodes:
            if cell.qname[1] != "table-cell":
                continue
            repeat = int(cell.getAttribute("numbercolumnsrepeated") or 1)
            kind = cell.getAttribute("valuetype")
            if kind == "float":
                cells.append((r, c, "N", number(cell.getAttribute("value"))))
            elif kind == "string":
                cells.append((r, c, "T", teletype.extractText(cell)))
            c += repeat
        r += int(row.getAttribute("numberrowsrepeated") or 1)
    return table.getAttribute("name"), cells


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    print("biff:%d" % book.biff_version)
    sheet = book.sheet_by_index(0)
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                cells.append((r, c, "T", cell.value))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append((r, c, "N", number(cell.value)))
    return sheet.name, cells


def main():
    kind, path = sys.argv[1], sys.argv[2]
    try:
        reader = {"xlsx": read_xlsx, "ods": read_ods, "xls": read_xls}[kind]
        name, cells = reader(path)
    except ImportError as error:
        print(error, file=sys.stderr)
        sys.exit(3)
    sys.stdout.flush()
    out = sys.stdout.buffer
    out.write(("sheet:" + name + "\n").encode("utf-8"))
    for r, c, k, v in sorted(cells):
        out.write(("%d,%d:%s:%s\n" % (r, c, k, v)).encode("utf-8"))


main()
