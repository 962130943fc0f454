"""The two sample workbooks and the empty workbook template, as compound files.

The author text, the times and the application version of the property sets are fixed here so that
the images come out the same on every run."""

import datetime

import biff8
import cfb
import property_sets
from biff8 import builtin_style, font, number_format, xf

AUTHOR = "Veldris"
APP_VERSION = 0x000C0000
CREATED = datetime.datetime(2026, 9, 1, 8, 0, 0)
SAVED = datetime.datetime(2026, 9, 16, 8, 0, 0)

SHEET_NAMES = {
    "simplified": ("有总分(样例中所有姓名是随机产生的)", "无总分(样例中所有姓名是随机产生的)"),
    "traditional": ("有總分(樣例中所有姓名是隨機產生的)", "無總分(樣例中所有姓名是隨機產生的)"),
}
WORKSHEETS_HEADING = "工作表"

# Style of each header cell by sheet-1 column: red for name and sex, blue for the other keyed columns.
HEADER_RED, HEADER_BLUE = "red", "blue"
HEADER_STYLES = {0: HEADER_RED, 1: HEADER_RED, 2: HEADER_BLUE, 3: HEADER_BLUE, 4: HEADER_BLUE}
RED, BLUE = 10, 12

# Sheet-1 column widths per form: name, sex and total, locked class, classes to avoid, subjects.
WIDTHS = {
    "simplified": (1920, 1536, 2624, 3232, 1408),
    "traditional": (2084, 1609, 2816, 3474, 1536),
}
FORMS = {
    # form: (default font, height, charset, colour, row height, country, active sheet, code page)
    "simplified": ("宋体", 240, 134, biff8.AUTOMATIC_COLOUR, 285, (86, 86), 1, 936),
    "traditional": ("新細明體", 220, 136, 8, 315, (886, 886), 0, 950),
}
YUAN = "\uFFE5"
NUMBER_FORMATS = {
    "simplified": {
        5: '"%s"#,##0;"%s"\\-#,##0' % (YUAN, YUAN),
        6: '"%s"#,##0;[Red]"%s"\\-#,##0' % (YUAN, YUAN),
        7: '"%s"#,##0.00;"%s"\\-#,##0.00' % (YUAN, YUAN),
        8: '"%s"#,##0.00;[Red]"%s"\\-#,##0.00' % (YUAN, YUAN),
        42: '_ "%s"* #,##0_ ;_ "%s"* \\-#,##0_ ;_ "%s"* "-"_ ;_ @_ ' % (YUAN, YUAN, YUAN),
        41: '_ * #,##0_ ;_ * \\-#,##0_ ;_ * "-"_ ;_ @_ ',
        44: '_ "%s"* #,##0.00_ ;_ "%s"* \\-#,##0.00_ ;_ "%s"* "-"??_ ;_ @_ ' % (YUAN, YUAN, YUAN),
        43: '_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * "-"??_ ;_ @_ ',
    },
    "traditional": {
        5: '"NT$"#,##0_);\\("NT$"#,##0\\)',
        6: '"NT$"#,##0_);[Red]\\("NT$"#,##0\\)',
        7: '"NT$"#,##0.00_);\\("NT$"#,##0.00\\)',
        8: '"NT$"#,##0.00_);[Red]\\("NT$"#,##0.00\\)',
        42: '_("NT$"* #,##0_);_("NT$"* \\(#,##0\\);_("NT$"* "-"_);_(@_)',
        41: '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)',
        44: '_("NT$"* #,##0.00_);_("NT$"* \\(#,##0.00\\);_("NT$"* "-"??_);_(@_)',
        43: '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)',
    },
}


def filetime(moment):
    return int((moment - datetime.datetime(1601, 1, 1)).total_seconds()) * 10_000_000


def _standard_xfs():
    """The 15 style formats, the default cell format (number 15) and the five number styles."""
    xfs = [xf(0, 0, True)]
    for font_index in (1, 1, 2, 2) + (0,) * 10:
        xfs.append(xf(font_index, 0, True, used=0xF4))
    xfs.append(xf(0, 0, False))
    for format_index in (43, 41, 44, 42, 9):
        xfs.append(xf(1, format_index, True, used=0xF8))
    return xfs


def _standard_styles():
    # Normal, Comma, Comma [0], Currency, Currency [0], Percent.
    return [builtin_style(0, 0), builtin_style(16, 3), builtin_style(17, 6), builtin_style(18, 4),
            builtin_style(19, 7), builtin_style(20, 5)]


def _compound_file(workbook_stream, code_page, encode, sheet_names, root_modified):
    if len(workbook_stream) < cfb.MINI_CUTOFF:
        workbook_stream += b"\0" * (cfb.MINI_CUTOFF - len(workbook_stream))
    summary = property_sets.summary(code_page, AUTHOR.encode("ascii"), filetime(CREATED), filetime(SAVED))
    document = property_sets.document_summary(code_page, AUTHOR.encode("ascii"), APP_VERSION,
                                              [encode(name) for name in sheet_names],
                                              encode(WORKSHEETS_HEADING))
    return cfb.build([("Workbook", workbook_stream), ("\x05SummaryInformation", summary),
                      ("\x05DocumentSummaryInformation", document)], root_modified)


def sample_workbook(form, headings, students, encode):
    """headings: the 15 sheet-1 header texts; students: rows of (name, sex, total, eight scores, region,
    day) in Unicode, day empty when not a day student."""
    face, height, charset, colour, row_height, country, active, code_page = FORMS[form]
    fonts = [font(height, face, charset, colour) for _ in range(4)]
    fonts.append(font(height, face, charset, RED, bold=True))  # 5: header, red
    fonts.append(font(height, face, charset, BLUE, bold=True))  # 6: header, blue
    fonts.append(font(height, face, charset, BLUE, underline=1))  # 7: hyperlink
    fonts.append(font(height, face, charset, 20, underline=1))  # 8: followed hyperlink
    formats = [number_format(i, text) for i, text in NUMBER_FORMATS[form].items()]
    xfs = _standard_xfs()
    xfs.append(xf(7, 0, True, used=0xF4))  # 21: Hyperlink style
    xfs.append(xf(8, 0, True, used=0xF4))  # 22: Followed Hyperlink style
    xfs.append(xf(5, 0, False, used=0x08))  # 23: red header cell
    xfs.append(xf(6, 0, False, used=0x08))  # 24: blue header cell
    header_xf = {HEADER_RED: 23, HEADER_BLUE: 24}
    styles = _standard_styles() + [builtin_style(21, 8), builtin_style(22, 9)]
    book = biff8.Workbook(AUTHOR, country, fonts, formats, xfs, styles, active)

    widths = WIDTHS[form]
    for number, name in enumerate(SHEET_NAMES[form]):
        with_total = number == 0
        sheet = biff8.Sheet(name, row_height, selected=number == active)
        columns = list(range(15)) if with_total else [c for c in range(15) if c != 2]
        # Column positions in this sheet of the sheet-1 columns.
        position = {c: i for i, c in enumerate(columns)}
        sheet.width(0, 0, widths[0])
        sheet.width(1, 2 if with_total else 1, widths[1])
        locked = position[3]
        sheet.width(locked, locked, widths[2])
        sheet.width(locked + 1, locked + 1, widths[3])
        sheet.width(locked + 2, locked + 9, widths[4])
        for c in columns:
            style = HEADER_STYLES.get(c)
            sheet.text(0, position[c], book.strings.add(headings[c]),
                       header_xf[style] if style else biff8.DEFAULT_CELL_XF)
        for r, (name_text, sex, total, scores, region, day) in enumerate(students, start=1):
            sheet.text(r, 0, book.strings.add(name_text))
            sheet.text(r, 1, book.strings.add(sex))
            if with_total:
                sheet.number(r, 2, total)
            for i, score in enumerate(scores):
                sheet.number(r, position[5 + i], score)
            sheet.text(r, position[13], book.strings.add(region))
            if day:
                sheet.text(r, position[14], book.strings.add(day))
        book.sheets.append(sheet)
    stream = book.stream()
    return _compound_file(stream, code_page, encode, SHEET_NAMES[form], filetime(SAVED))


def empty_workbook(encode):
    """Three empty sheets, simplified-Chinese default font, summary code page 936."""
    face = "宋体"
    fonts = [font(240, face, 134) for _ in range(5)] + [font(180, face, 134)]
    formats = [number_format(i, text) for i, text in NUMBER_FORMATS["simplified"].items()]
    book = biff8.Workbook(AUTHOR, (86, 86), fonts, formats, _standard_xfs(), _standard_styles(), 0)
    names = ("Sheet1", "Sheet2", "Sheet3")
    for number, name in enumerate(names):
        book.sheets.append(biff8.Sheet(name, 285, selected=number == 0))
    return _compound_file(book.stream(), 936, encode, names, 0)


def build_all(table, gbk, big5, traditional):
    """{file name: bytes} of the three workbooks. table: heading row and 916 rows of 14 fields (GBK form,
    Unicode); traditional(text) gives a text's Big5 form in Unicode."""
    headings = table[0][:2] + ["总分"] + table[0][2:]
    simplified_rows, traditional_rows = [], []
    for fields in table[1:]:
        scores = [int(v) for v in fields[4:12]]
        simplified_rows.append((fields[0], fields[1], sum(scores), scores, fields[12], fields[13]))
        traditional_rows.append((traditional(fields[0]), traditional(fields[1]), sum(scores), scores,
                                 traditional(fields[12]), traditional(fields[13])))
    return {
        "sample_gbk.xls": sample_workbook("simplified", headings, simplified_rows, gbk),
        "sample_big5.xls": sample_workbook("traditional", [traditional(h) for h in headings],
                                           traditional_rows, big5),
        "empty_workbook.xls": empty_workbook(gbk),
    }
