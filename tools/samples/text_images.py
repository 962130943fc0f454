"""The four sample text lists (GBK and Big5, tab- and comma-separated) built from the UTF-8 table."""

import dataset

GBK_HEADINGS = ("姓名", "性别", "锁定班级", "不去的班级", "语文", "数学", "英语", "物理", "化学", "政治",
                "历史", "体育", "生源地", "走读")
BIG5_TOTAL_HEADING = "總分"
SEX_COLUMN = 1


def table_rows(rows):
    """Heading row and 916 student rows of 14 UTF-8 fields (GBK form)."""
    out = [list(GBK_HEADINGS)]
    for r in rows[1:]:
        out.append([r["name"], r["sex"], "", ""] + [str(v) for v in r["scores"]] + [r["region"], r["day"]])
    return out


def write_table(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as handle:
        for fields in table_rows(rows):
            handle.write("\t".join(fields) + "\n")


def read_table(path):
    with open(path, encoding="utf-8", newline="\n") as handle:
        lines = handle.read().split("\n")
    assert lines[-1] == ""
    table = [line.split("\t") for line in lines[:-1]]
    assert len(table) == dataset.ROW_COUNT + 1 and all(len(f) == len(GBK_HEADINGS) for f in table)
    assert table[0] == list(GBK_HEADINGS)
    return table


def _join(lines, separator, padding_to=4):
    """Joins the field lists under the block rule for the last field, each line ended by CR LF, then
    zero bytes up to a whole number of four-byte words."""
    out = bytearray()
    for start in range(0, len(lines), dataset.BLOCK_LINES):
        block = lines[start:start + dataset.BLOCK_LINES]
        carried = start == 0 or any(fields[-1] for fields in block)
        for fields in block:
            kept = fields if carried else fields[:-1]
            out += separator.join(kept) + b"\r\n"
    out += b"\0" * (-len(out) % padding_to)
    return bytes(out)


def build_images(table, gbk_encode, big5_encode, tables):
    """{"gbk.txt", "gbk.csv", "big5.txt", "big5.csv": bytes}."""
    gbk_lines = [[gbk_encode(field) for field in fields] for fields in table]
    big5_lines = []
    for i, fields in enumerate(gbk_lines):
        converted = [tables.gbk_to_big5(field) for field in fields]
        if i == 0:
            total = big5_encode(BIG5_TOTAL_HEADING)
        else:
            total = str(sum(int(v) for v in table[i][4:12])).encode("ascii")
        big5_lines.append(converted[:SEX_COLUMN + 1] + [total] + converted[SEX_COLUMN + 1:])
    return {
        "gbk.txt": _join(gbk_lines, b"\t"),
        "gbk.csv": _join(gbk_lines, b","),
        "big5.txt": _join(big5_lines, b"\t"),
        "big5.csv": _join(big5_lines, b","),
    }


BIG5_HEADINGS = ("姓名", "性別", "總分", "鎖定班級", "不去的班級", "語文", "數學", "英語", "物理", "化學",
                 "政治", "歷史", "體育", "生源地", "走讀")
TEXT_BYTES = {"gbk": 43154, "big5": 46823}
CARRYING_STUDENT_LINES = 383


def check_images(images, table, gbk_encode, big5_encode, tables):
    """Asserts the file format rules of the four images."""
    for form, columns, headings, encode in (("gbk", 14, GBK_HEADINGS, gbk_encode),
                                            ("big5", 15, BIG5_HEADINGS, big5_encode)):
        tab, comma = images[form + ".txt"], images[form + ".csv"]
        assert comma == tab.replace(b"\t", b","), form
        text = tab.rstrip(b"\0")
        assert len(text) == TEXT_BYTES[form], (form, len(text))
        assert len(tab) % 4 == 0 and len(tab) - len(text) == {"gbk": 2, "big5": 1}[form]
        assert text.endswith(b"\r\n")
        lines = text[:-2].split(b"\r\n")
        assert len(lines) == dataset.ROW_COUNT + 1
        i = 0
        while i < len(text):  # digits, separator, CR, LF and two-byte characters only
            byte = text[i]
            if byte >= 0x81:
                assert i + 1 < len(text) and text[i + 1] >= 0x40, (form, i)
                i += 2
                continue
            assert chr(byte) in "0123456789\t\r\n", (form, i, byte)
            if byte == 0x0D:
                assert text[i + 1] == 0x0A
            elif byte == 0x0A:
                assert text[i - 1] == 0x0D
            i += 1
        assert lines[0].split(b"\t") == [encode(h) for h in headings], form
        carrying = 0
        for number, line in enumerate(lines[1:], start=1):
            fields = line.split(b"\t")
            assert len(fields) in (columns, columns - 1) and all(b'"' not in f for f in fields)
            carried = len(fields) == columns
            carrying += carried
            if not carried or not fields[-1]:
                assert not table[number][-1]
            if form == "big5":
                scores = [int(v) for v in fields[5:13]]
                assert int(fields[2]) == sum(scores)
        assert carrying == CARRYING_STUDENT_LINES, (form, carrying)
    # Line 2 carries its empty last field, line 917 leaves it out.
    first_region = gbk_encode(table[1][12])
    assert images["gbk.txt"].split(b"\r\n")[1].endswith(first_region + b"\t")
    assert images["gbk.txt"].rstrip(b"\0").split(b"\r\n")[-2].endswith(gbk_encode(table[-1][12]))
    # Every text of the data set has a Big5 form in the program's table (nothing is copied as GBK).
    for fields in table:
        for field in fields:
            encoded = gbk_encode(field)
            for i in range(0, len(encoded), 2):
                if encoded[i] >= 0x80:
                    assert tables.has_big5(encoded[i:i + 2]), field
    name_chars = dataset.SURNAMES + dataset.GIVEN
    return sum(1 for c in name_chars if big5_encode.decode(tables.gbk_to_big5(gbk_encode(c))) != c)

