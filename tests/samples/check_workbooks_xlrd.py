#!/usr/bin/python3
"""Opens the carried workbooks with xlrd, a reader independent of the program, and checks what the
program's readers and the statistics export rely on. Argument: the folder of the images."""

import os
import sys

import xlrd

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


for file_name, (names, headings, active_sheet) in FORMS.items():
    check_sample(file_name, names, headings, active_sheet)
check_template()
print("ok")
