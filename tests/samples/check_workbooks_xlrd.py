#!/usr/bin/python3
"""Opens the carried workbooks with xlrd, a reader independent of the program, and checks what the
program's readers and the statistics export rely on. Argument: the folder of the images."""

import os
import struct
import sys

import xlrd
from xlrd import compdoc

FOLDER = sys.argv[1]
FORMS = {
    "sample_gbk.xls": (("有总分(样例中所有姓名是随机产生的)", "无总分(样例中所有姓名是随机产生的)"),
                       ("姓名", "性别", "总分", "锁定班级", "不去的班级"), 1),
    "sample_big5.xls": (("有總分(樣例中所有姓名是隨機產生的)", "無總分(樣例中所有姓名是隨機產生的)"),
                        ("姓名", "性別", "總分", "鎖定班級", "不去的班級"), 0),
}
RED, BLUE = 10, 12


def check_sample(name, sheet_names, keyed_headings, active):
    book = xlrd.open_workbook(os.path.join(FOLDER, name), formatting_info=True)
    assert tuple(book.sheet_names()) == sheet_names, book.sheet_names()
    for index, sheet in enumerate(book.sheets()):
        with_total = index == 0
        assert (sheet.nrows, sheet.ncols) == (917, 15 if with_total else 14), (name, index)
        assert bool(sheet.sheet_selected) == (index == active), (name, index)
        headings = [h for i, h in enumerate(keyed_headings) if with_total or i != 2]
        assert sheet.row_values(0)[:len(headings)] == headings, sheet.row_values(0)
        for column in range(len(headings)):
            font = book.font_list[book.xf_list[sheet.cell_xf_index(0, column)].font_index]
            assert font.bold and font.colour_index == (RED if column < 2 else BLUE), (name, column)
        shift = 1 if with_total else 0
        day_students = 0
        for row in range(1, 917):
            values = sheet.row_values(row)
            assert values[2 + shift] == "" and values[3 + shift] == ""
            assert sheet.cell_type(row, 2 + shift) == xlrd.XL_CELL_EMPTY
            scores = values[4 + shift:12 + shift]
            assert all(sheet.cell_type(row, 4 + shift + i) == xlrd.XL_CELL_NUMBER for i in range(8))
            if with_total:
                assert values[2] == sum(scores), row
            day_students += values[13 + shift] == "是"
        assert day_students == 30, day_students


def check_template():
    book = xlrd.open_workbook(os.path.join(FOLDER, "empty_workbook.xls"), formatting_info=True)
    assert book.sheet_names() == ["Sheet1", "Sheet2", "Sheet3"]
    for index, sheet in enumerate(book.sheets()):
        assert (sheet.nrows, sheet.ncols) == (0, 0)
        assert bool(sheet.sheet_selected) == (index == 0)
    font = book.font_list[0]
    assert (font.name, font.height, font.character_set) == ("宋体", 240, 134)
    assert not book._sharedstrings


def read_property_set(data):
    """{property id: value} of the first section: integers, booleans, 8-bit strings (bytes), vectors."""
    assert struct.unpack_from("<H", data, 0)[0] == 0xFFFE
    section = struct.unpack_from("<I", data, 44)[0]
    count = struct.unpack_from("<I", data, section + 4)[0]
    values = {}

    def value_at(at):
        kind = struct.unpack_from("<H", data, at)[0]
        if kind in (2, 11):
            return struct.unpack_from("<h", data, at + 4)[0], at + 8
        if kind == 3:
            return struct.unpack_from("<i", data, at + 4)[0], at + 8
        if kind == 30:
            size = struct.unpack_from("<I", data, at + 4)[0]
            return data[at + 8:at + 8 + size].rstrip(b"\0"), at + 8 + size
        if kind == 64:
            return struct.unpack_from("<Q", data, at + 4)[0], at + 12
        if kind in (0x101E, 0x100C):
            items, pos = [], at + 8
            for _ in range(struct.unpack_from("<I", data, at + 4)[0]):
                if kind == 0x101E:
                    size = struct.unpack_from("<I", data, pos)[0]
                    items.append(data[pos + 4:pos + 4 + size].rstrip(b"\0"))
                    pos += 4 + size
                else:
                    pos += -(pos - section) % 4
                    item, pos = value_at(pos)
                    items.append(item)
            return items, pos
        raise AssertionError("type %x" % kind)

    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        values[pid], _ = value_at(section + offset)
    return values


def check_properties(file_name, code_page, encoding, sheet_names):
    with open(os.path.join(FOLDER, file_name), "rb") as handle:
        doc = compdoc.CompDoc(handle.read(), logfile=open(os.devnull, "w"))
    summary = read_property_set(doc.get_named_stream("\x05SummaryInformation"))
    document = read_property_set(doc.get_named_stream("\x05DocumentSummaryInformation"))
    assert summary[1] == code_page and document[1] == code_page
    assert summary[4] == summary[8] == document[15] and summary[4]
    assert summary[18] == b"Microsoft Excel" and summary[19] == 0
    assert [name.decode(encoding) for name in document[13]] == list(sheet_names)
    assert document[12] == ["工作表".encode(encoding), len(sheet_names)]


for file_name, (names, headings, active_sheet) in FORMS.items():
    check_sample(file_name, names, headings, active_sheet)
check_template()
check_properties("sample_gbk.xls", 936, "gbk", FORMS["sample_gbk.xls"][0])
check_properties("sample_big5.xls", 950, "big5", FORMS["sample_big5.xls"][0])
check_properties("empty_workbook.xls", 936, "gbk", ("Sheet1", "Sheet2", "Sheet3"))
print("ok")
