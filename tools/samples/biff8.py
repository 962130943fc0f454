"""A small BIFF8 workbook-stream writer: the globals, shared strings and worksheets with text,
whole-number and formula cells, written as the records of a BIFF8 file. Formulas are given as their
tokens (the ptg_* helpers); like xlwt, the writer leaves their cached result empty unless told one."""

import struct

MAX_RECORD_DATA = 8224

BOF, EOF_, INDEX, DBCELL, ROW, LABELSST, RK, MULRK = 0x0809, 0x000A, 0x020B, 0x00D7, 0x0208, 0x00FD, 0x027E, 0x00BD
SST, EXTSST, CONTINUE, DEFCOLWIDTH = 0x00FC, 0x00FF, 0x003C, 0x0055
FORMULA, SHRFMLA, SUPBOOK, EXTERNSHEET, NAME, RECALCID = 0x0006, 0x04BC, 0x01AE, 0x0017, 0x0018, 0x01C1
NUMBER = 0x0203

WORKBOOK_GLOBALS, WORKSHEET = 0x0005, 0x0010
DEFAULT_CELL_XF = 15
AUTOMATIC_COLOUR = 0x7FFF


def record(kind, data=b""):
    assert len(data) <= MAX_RECORD_DATA, (hex(kind), len(data))
    return struct.pack("<HH", kind, len(data)) + data


def u16(*values):
    return struct.pack("<%dH" % len(values), *values)


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


def short_string(text):
    """ShortXLUnicodeString: 8-bit count, then compressed Latin-1 or UTF-16LE characters."""
    if all(ord(c) < 0x100 for c in text):
        return struct.pack("<BB", len(text), 0) + text.encode("latin-1")
    return struct.pack("<BB", len(text), 1) + text.encode("utf-16-le")


def long_string(text):
    """XLUnicodeString: 16-bit count, then compressed Latin-1 or UTF-16LE characters."""
    if all(ord(c) < 0x100 for c in text):
        return struct.pack("<HB", len(text), 0) + text.encode("latin-1")
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


def bof(kind):
    return record(BOF, u16(0x0600, kind, 0x0DBB, 0x07CC) + u32(0x00008009, 0x00000206))


def rk_fits(value):
    """Whether an RK value in its floating-point form holds the number exactly."""
    return struct.unpack("<Q", struct.pack("<d", float(value)))[0] & 0x3FFFFFFFF == 0


def rk_integer(value):
    """RK value in its floating-point form: the upper 30 bits of the IEEE 754 double."""
    bits = struct.unpack("<Q", struct.pack("<d", float(value)))[0]
    assert bits & 0x3FFFFFFFF == 0, value
    return (bits >> 32) & 0xFFFFFFFC


# Cached formula results: the blank string without a STRING record, as xlwt writes every formula, and a
# number.
BLANK_STRING_RESULT = struct.pack("<Q", 0xFFFF000000000003)


def number_result(value):
    return struct.pack("<d", value)


# Formula flags: calculate at every calculation; part of a shared formula.
ALWAYS_CALCULATE, SHARED_FORMULA = 0x0001, 0x0008

# Formula tokens (reverse Polish). Operand classes: 0x20 reference, 0x40 value.
ADD, SUB, MUL, DIV, POWER, CONCAT = b"\x03", b"\x04", b"\x05", b"\x06", b"\x07", b"\x08"
LT, LE, EQ, GE, GT, NE = b"\x09", b"\x0A", b"\x0B", b"\x0C", b"\x0D", b"\x0E"
UPLUS, UMINUS, PERCENT, PAREN, MISSING_ARGUMENT = b"\x12", b"\x13", b"\x14", b"\x15", b"\x16"
ERROR_CODES = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17, "#NAME?": 0x1D,
               "#NUM!": 0x24, "#N/A": 0x2A}


def _column_field(column, row_relative, column_relative):
    return column | (0x4000 if column_relative else 0) | (0x8000 if row_relative else 0)


def ptg_ref(row, column, row_relative=True, column_relative=True, cls=0x40):
    return struct.pack("<BHH", 0x04 | cls, row, _column_field(column, row_relative, column_relative))


def ptg_area(first_row, first_column, last_row, last_column, relative=True, cls=0x20):
    return struct.pack("<BHHHH", 0x05 | cls, first_row, last_row,
                       _column_field(first_column, relative, relative),
                       _column_field(last_column, relative, relative))


def ptg_refn(row_offset, column_offset, cls=0x40):
    """A reference of a shared formula, relative to the cell the formula is in."""
    return struct.pack("<BHH", 0x0C | cls, row_offset & 0xFFFF, (column_offset & 0xFF) | 0xC000)


def ptg_arean(first_row_offset, first_column_offset, last_row_offset, last_column_offset, cls=0x20):
    return struct.pack("<BHHHH", 0x0D | cls, first_row_offset & 0xFFFF, last_row_offset & 0xFFFF,
                       (first_column_offset & 0xFF) | 0xC000, (last_column_offset & 0xFF) | 0xC000)


def ptg_ref3d(ixti, row, column, row_relative=True, column_relative=True, cls=0x40):
    return struct.pack("<BHHH", 0x1A | cls, ixti, row, _column_field(column, row_relative, column_relative))


def ptg_area3d(ixti, first_row, first_column, last_row, last_column, relative=True, cls=0x20):
    return struct.pack("<BHHHHH", 0x1B | cls, ixti, first_row, last_row,
                       _column_field(first_column, relative, relative),
                       _column_field(last_column, relative, relative))


def ptg_int(value):
    return struct.pack("<BH", 0x1E, value)


def ptg_num(value):
    return struct.pack("<Bd", 0x1F, value)


def ptg_str(text):
    return b"\x17" + short_string(text)


def ptg_bool(value):
    return struct.pack("<BB", 0x1D, 1 if value else 0)


def ptg_err(text):
    return struct.pack("<BB", 0x1C, ERROR_CODES[text])


def ptg_func(number, cls=0x40):
    return struct.pack("<BH", 0x01 | cls, number)


def ptg_funcvar(number, count, cls=0x40):
    return struct.pack("<BBH", 0x02 | cls, count, number)


def ptg_name(index, cls=0x20):
    """A defined name, 1-based in NAME record order."""
    return struct.pack("<BI", 0x03 | cls, index)


def ptg_attr_sum():
    return struct.pack("<BBH", 0x19, 0x10, 0)


def ptg_attr_if(skip):
    return struct.pack("<BBH", 0x19, 0x02, skip)


def ptg_attr_goto(skip):
    return struct.pack("<BBH", 0x19, 0x08, skip)


def ptg_attr_space(count):
    return struct.pack("<BBBB", 0x19, 0x40, 0, count)


def font(height, name, charset, colour=AUTOMATIC_COLOUR, bold=False, underline=0):
    # The bold bit of the option flags repeats the weight for readers of older versions.
    return record(0x0031, u16(height, 1 if bold else 0, colour, 700 if bold else 400, 0) +
                  struct.pack("<BBBB", underline, 0, charset, 0) + short_string(name))


def number_format(index, text):
    return record(0x041E, u16(index) + long_string(text))


def xf(font_index, format_index, style, parent=0, used=0x00):
    """Cell or style format: bottom-aligned, no borders, no fill (foreground 64, background 65)."""
    protection = 0xFFF5 if style else (0x0001 | (parent << 4))
    return record(0x00E0, u16(font_index, format_index, protection) +
                  struct.pack("<BBBB", 0x20, 0, 0, used) + u32(0, 0) + u16(0x20C0))


def builtin_style(xf_index, style_id):
    return record(0x0293, u16(0x8000 | xf_index) + struct.pack("<BB", style_id, 0xFF))


class SharedStrings:
    """Distinct texts in first-use order, with a reference count."""

    def __init__(self):
        self.index = {}
        self.texts = []
        self.references = 0

    def add(self, text):
        self.references += 1
        if text not in self.index:
            self.index[text] = len(self.texts)
            self.texts.append(text)
        return self.index[text]

    def records(self, offset, unicode_only=True):
        """SST (with Continue records as needed) and ExtSST, for an SST that starts at stream position
        `offset`. Strings are split only between characters; a continued string restarts with its
        option byte."""
        records = []
        data = bytearray(u32(self.references, len(self.texts)))
        record_start = offset  # stream position of the current record's header
        buckets = []
        for number, text in enumerate(self.texts):
            wide = unicode_only or any(ord(c) >= 0x100 for c in text)
            chars = text.encode("utf-16-le") if wide else text.encode("latin-1")
            size = 2 if wide else 1
            if len(data) + 3 + size > MAX_RECORD_DATA:
                records.append(((SST if not records else CONTINUE), bytes(data)))
                record_start += 4 + len(data)
                data = bytearray()
            if number % 8 == 0:
                buckets.append((record_start + 4 + len(data), 4 + len(data)))
            data += struct.pack("<HB", len(text), 1 if wide else 0)
            while chars:
                room = (MAX_RECORD_DATA - len(data)) // size * size
                data += chars[:room]
                chars = chars[room:]
                if chars:
                    records.append(((SST if not records else CONTINUE), bytes(data)))
                    record_start += 4 + len(data)
                    data = bytearray(struct.pack("<B", 1 if wide else 0))
        records.append(((SST if not records else CONTINUE), bytes(data)))
        out = b"".join(record(kind, body) for kind, body in records)
        ext = u16(8) + b"".join(u32(position) + u16(within, 0) for position, within in buckets)
        return out + record(EXTSST, ext), len(records) - 1


class Sheet:
    """One worksheet: rows of cells, column widths and window state."""

    def __init__(self, name, row_height, selected):
        self.name = name
        self.row_height = row_height
        self.selected = selected
        self.columns = []  # (first, last, width)
        self.rows = {}  # row -> [(column, kind, value, xf)] with kind "text" or "number"

    def text(self, row, column, shared_index, xf_index=DEFAULT_CELL_XF):
        self.rows.setdefault(row, []).append((column, "text", shared_index, xf_index))

    def number(self, row, column, value, xf_index=DEFAULT_CELL_XF):
        self.rows.setdefault(row, []).append((column, "number", value, xf_index))

    def formula(self, row, column, tokens, result=BLANK_STRING_RESULT, flags=0, xf_index=DEFAULT_CELL_XF,
                shared=None):
        """A FORMULA record; shared: the SHRFMLA record body that follows it."""
        self.rows.setdefault(row, []).append((column, "formula", (tokens, result, flags, shared), xf_index))

    def shared_formula(self, first_row, last_row, first_column, last_column, tokens,
                       result=BLANK_STRING_RESULT, flags=0):
        """The formula of every cell of the range, given once in a SHRFMLA record after the first cell's
        FORMULA; each cell's tokens name the first cell."""
        count = (last_row - first_row + 1) * (last_column - first_column + 1)
        shared = (struct.pack("<HHBB", first_row, last_row, first_column, last_column) +
                  bytes([0, min(count, 255)]) + u16(len(tokens)) + tokens)
        anchor = struct.pack("<BHH", 0x01, first_row, first_column)
        for row in range(first_row, last_row + 1):
            for column in range(first_column, last_column + 1):
                first = (row, column) == (first_row, first_column)
                self.formula(row, column, anchor, result, flags | SHARED_FORMULA,
                             shared=shared if first else None)

    def width(self, first, last, width):
        self.columns.append((first, last, width))

    def _row_cells(self, row):
        """Cell records of one row: numbers in consecutive columns with the default format share one
        MulRk record; a lone number is an RK record, or a Number record when an RK value cannot hold it;
        texts are LabelSst records."""
        cells = sorted(self.rows[row])
        out = b""
        i = 0
        while i < len(cells):
            column, kind, value, xf_index = cells[i]
            if kind == "text":
                out += record(LABELSST, u16(row, column, xf_index) + u32(value))
                i += 1
                continue
            if kind == "number" and not rk_fits(value):
                out += record(NUMBER, u16(row, column, xf_index) + struct.pack("<d", value))
                i += 1
                continue
            if kind == "formula":
                tokens, result, flags, shared = value
                out += record(FORMULA, u16(row, column, xf_index) + result + u16(flags) + u32(0) +
                              u16(len(tokens)) + tokens)
                if shared is not None:
                    out += record(SHRFMLA, shared)
                i += 1
                continue
            run = [cells[i]]
            while (i + len(run) < len(cells) and cells[i + len(run)][1] == "number"
                   and rk_fits(cells[i + len(run)][2]) and cells[i + len(run)][0] == column + len(run)):
                run.append(cells[i + len(run)])
            if len(run) == 1:
                out += record(RK, u16(row, column, xf_index) + u32(rk_integer(value)))
            else:
                body = u16(row, column)
                for _, _, v, x in run:
                    body += u16(x) + u32(rk_integer(v))
                out += record(MULRK, body + u16(column + len(run) - 1))
            i += len(run)
        return out

    def stream(self, offset):
        """The worksheet substream as it stands at stream position `offset`."""
        row_numbers = sorted(self.rows)
        blocks = [row_numbers[i:i + 32] for i in range(0, len(row_numbers), 32)]
        last_row = row_numbers[-1] + 1 if row_numbers else 0
        last_column = max((c for cells in self.rows.values() for c, *_ in cells), default=-1) + 1

        out = bytearray(bof(WORKSHEET))
        index_at = len(out)
        out += record(INDEX, b"\0" * (16 + 4 * len(blocks)))
        out += record(0x000D, u16(1))  # CalcMode: automatic
        out += record(0x000C, u16(100))  # CalcCount
        out += record(0x000F, u16(1))  # CalcRefMode: A1
        out += record(0x0011, u16(0))  # CalcIter: off
        out += record(0x0010, struct.pack("<d", 0.001))  # CalcDelta
        out += record(0x005F, u16(1))  # CalcSaveRecalc
        out += record(0x002A, u16(0))  # PrintRowCol
        out += record(0x002B, u16(0))  # PrintGrid
        out += record(0x0082, u16(1))  # GridSet
        out += record(0x0080, u16(0, 0, 0, 0))  # Guts
        out += record(0x0225, u16(0, self.row_height))  # DefaultRowHeight
        out += record(0x0081, u16(0x04C1))  # WsBool
        out += record(0x0014)  # Header: none
        out += record(0x0015)  # Footer: none
        out += record(0x0083, u16(0))  # HCenter
        out += record(0x0084, u16(0))  # VCenter
        def_col_width_at = len(out)
        out += record(DEFCOLWIDTH, u16(8))
        for first, last, width in self.columns:
            # Custom width and best fit.
            out += record(0x007D, u16(first, last, width, DEFAULT_CELL_XF, 0x0006, 0))
        out += record(0x0200, u32(0, last_row) + u16(0, last_column, 0))  # Dimensions

        dbcells = []
        for block in blocks:
            first_row_at = len(out)
            for row in block:
                columns = [c for c, *_ in self.rows[row]]
                out += record(ROW, u16(row, min(columns), max(columns) + 1, self.row_height, 0, 0) +
                              u32(0x0100 | (DEFAULT_CELL_XF << 16)))
            second_row_at = first_row_at + 20  # a Row record is 20 bytes with its header
            cell_starts = []
            for row in block:
                cell_starts.append(len(out))
                out += self._row_cells(row)
            dbcell_at = len(out)
            offsets = [cell_starts[0] - second_row_at] + [b - a for a, b in zip(cell_starts, cell_starts[1:])]
            out += record(DBCELL, u32(dbcell_at - first_row_at) + u16(*offsets))
            dbcells.append(offset + dbcell_at)

        flags = 0x0002 | 0x0004 | 0x0010 | 0x0020 | 0x0080  # grid, headings, zeros, default colour, outline
        if self.selected:
            flags |= 0x0200 | 0x0400  # selected, shown
        out += record(0x023E, u16(flags, 0, 0, 0x40, 0, 0, 0, 0, 0))  # Window2
        out += record(0x001D, struct.pack("<BHHHH", 3, 0, 0, 0, 1) + u16(0, 0) + bytes([0, 0]))  # Selection
        out += record(EOF_)

        index = u32(0, row_numbers[0] if row_numbers else 0, last_row, offset + def_col_width_at)
        index += b"".join(u32(p) for p in dbcells)
        out[index_at + 4:index_at + 4 + len(index)] = index
        return bytes(out)


class Workbook:
    """Globals described by the caller's records plus sheets and the shared strings."""

    def __init__(self, author, country, fonts, formats, xfs, styles, active_sheet):
        self.author = author
        self.country = country
        self.fonts = fonts
        self.formats = formats
        self.xfs = xfs
        self.styles = styles
        self.active_sheet = active_sheet
        self.sheets = []
        self.strings = SharedStrings()
        # References to other sheets go through EXTERNSHEET entries (first, last sheet) of this workbook.
        self.extern_sheets = []
        # Defined names: (name, option flags, tokens).
        self.names = []
        # The calculation engine named in the RecalcId record; None leaves the record out, as xlwt does.
        self.recalc_id = 0x0001E2BA

    def extern_sheet(self, sheet):
        """The EXTERNSHEET entry (ixti) of one sheet of this workbook."""
        if (sheet, sheet) not in self.extern_sheets:
            self.extern_sheets.append((sheet, sheet))
        return self.extern_sheets.index((sheet, sheet))

    def name(self, text, flags=0, tokens=None):
        """A defined name; returns its 1-based index for ptg_name."""
        self.names.append((text, flags, tokens if tokens is not None else ptg_err("#NAME?")))
        return len(self.names)

    def _globals(self, sheet_offsets, sst_offset):
        """Globals up to the SST, and the BoundSheet8 records placed for the given sheet offsets."""
        write_access = long_string(self.author)
        head = [
            bof(WORKBOOK_GLOBALS),
            record(0x00E1, u16(1200)),  # InterfaceHdr
            record(0x00C1, u16(0)),  # Mms
            record(0x00E2),  # InterfaceEnd
            record(0x005C, write_access + b" " * (112 - len(write_access))),  # WriteAccess
            record(0x0042, u16(1200)),  # CodePage: Unicode
            record(0x0161, u16(0)),  # DSF
            record(0x01C0),  # Excel9File
            record(0x013D, u16(*range(1, len(self.sheets) + 1))),  # RRTabId
            record(0x009C, u16(14)),  # BuiltInFnGroupCount
            record(0x0019, u16(0)),  # WinProtect
            record(0x0012, u16(0)),  # Protect
            record(0x0013, u16(0)),  # Password
            record(0x01AF, u16(0)),  # Prot4Rev
            record(0x01BC, u16(0)),  # Prot4RevPass
            record(0x003D, u16(0x0168, 0x001E, 0x4A38, 0x2BE8, 0x0038, self.active_sheet, 0, 1, 600)),
            record(0x0040, u16(0)),  # Backup
            record(0x008D, u16(0)),  # HideObj
            record(0x0022, u16(0)),  # Date1904
            record(0x000E, u16(1)),  # CalcPrecision: full
            record(0x01B7, u16(0)),  # RefreshAll
            record(0x00DA, u16(0)),  # BookBool
        ]
        head += self.fonts + self.formats + self.xfs + self.styles
        head.append(record(0x0160, u16(0)))  # UsesELFs
        for sheet, position in zip(self.sheets, sheet_offsets):
            head.append(record(0x0085, u32(position) + bytes([0, 0]) + short_string(sheet.name)))
        head.append(record(0x008C, u16(*self.country)))
        if self.extern_sheets or self.names:
            head.append(record(SUPBOOK, u16(len(self.sheets), 0x0401)))  # this workbook
            head.append(record(EXTERNSHEET, u16(len(self.extern_sheets)) +
                               b"".join(u16(0, first, last) for first, last in self.extern_sheets)))
            for text, flags, tokens in self.names:
                head.append(record(NAME, u16(flags) + struct.pack("<BB", 0, len(text)) + u16(len(tokens)) +
                                   u16(0, 0) + bytes(4) + short_string(text)[1:] + tokens))
        if self.recalc_id is not None:
            head.append(record(RECALCID, u16(RECALCID, 0) + u32(self.recalc_id)))
        return b"".join(head)

    def stream(self):
        placeholder = self._globals([0] * len(self.sheets), 0)
        sst_offset = len(placeholder)
        sst, _ = self.strings.records(sst_offset)
        globals_size = sst_offset + len(sst) + 4
        offsets, sheets, position = [], [], globals_size
        for sheet in self.sheets:
            data = sheet.stream(position)
            offsets.append(position)
            sheets.append(data)
            position += len(data)
        head = self._globals(offsets, sst_offset)
        assert len(head) == sst_offset
        return head + sst + record(EOF_) + b"".join(sheets)
