#!/usr/bin/python3
"""Generates the sample files under data/samples/.

  students.tsv        the 916-row data set (UTF-8, GBK form: heading row and 14 fields a row)
  sample_gbk.txt/.csv the tab- and comma-separated GBK lists
  sample_big5.txt/.csv the same in Big5, with the total after the sex column
  sample_gbk.xls      the simplified sample workbook (two sheets)
  sample_big5.xls     the traditional sample workbook (two sheets)
  empty_workbook.xls  the empty three-sheet workbook that statistics exports start from

The data set is drawn from a fixed seed and checked against every rule of the sample list; its pinyin
keys come from the program's own tables in data/romanisation/, so run this again when they change.
Big5 texts go through the program's own GBK-to-Big5 table; GBK and the workbooks' Unicode texts go
through glibc iconv (GBK, BIG5), as the program converts them.

The workbooks are written by our own BIFF8, compound-file and property-set writers (biff8.py, cfb.py,
property_sets.py) rather than by a general workbook library, because the images need things such a
library does not let us set: RK/MulRk number cells, the default row height on every row, column widths
with the custom-width and best-fit flags, the active sheet and the property sets in code page 936/950.
The output is checked with xlrd by the tests (tests/samples/check_workbooks_xlrd.py).

Usage: generate_samples.py [--check] [--root DIR] [--keep-table]
  --check       write nothing; fail unless every file matches byte for byte
  --keep-table  build the images from the committed students.tsv instead of drawing it again
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "romanisation"))

import codepage  # noqa: E402
import dataset  # noqa: E402
import program_tables  # noqa: E402
import text_images  # noqa: E402
import workbooks  # noqa: E402

SEED = 20260916
OUTPUT = "data/samples"


class Encoder:
    """Text -> code-page bytes, one character at a time through glibc iconv."""

    def __init__(self, name):
        self.page = codepage.CodePage(name)
        self.cache = {}

    def __call__(self, text):
        out = bytearray()
        for char in text:
            if ord(char) < 0x80:
                out.append(ord(char))
                continue
            if char not in self.cache:
                code = self.page.encode(char)
                assert code is not None, "%s lacks %r" % (self.page.name, char)
                self.cache[char] = bytes([code >> 8, code & 0xFF])
            out += self.cache[char]
        return bytes(out)

    def decode(self, data):
        out = []
        i = 0
        while i < len(data):
            if data[i] < 0x80:
                out.append(chr(data[i]))
                i += 1
                continue
            char = self.page.decode((data[i] << 8) | data[i + 1])
            assert char is not None, data[i:i + 2]
            out.append(char)
            i += 2
        return "".join(out)


def build(root, keep_table):
    tables = program_tables.ProgramTables(root)
    gbk, big5 = Encoder("GBK"), Encoder("BIG5")
    table_path = os.path.join(root, OUTPUT, "students.tsv")
    files = {}
    if keep_table:
        table = text_images.read_table(table_path)
        rows = rows_of_table(table)
    else:
        rows = dataset.Generator(SEED, tables, gbk).build()
    dataset.check(rows, tables, gbk)
    table = text_images.table_rows(rows)
    files["students.tsv"] = "".join("\t".join(f) + "\n" for f in table).encode("utf-8")
    images = text_images.build_images(table, gbk, big5, tables)
    changed = text_images.check_images(images, table, gbk, big5, tables)
    print("name characters with another Big5 form:", changed)
    for name, data in images.items():
        files["sample_" + name] = data
    files.update(workbooks.build_all(table, gbk, big5,
                                     lambda text: big5.decode(tables.gbk_to_big5(gbk(text)))))
    return files


def rows_of_table(table):
    rows = [None]
    for fields in table[1:]:
        rows.append(dict(name=fields[0], sex=fields[1], scores=[int(v) for v in fields[4:12]],
                         region=fields[12], day=fields[13]))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--keep-table", action="store_true")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    args = parser.parse_args()
    files = build(args.root, args.keep_table)
    folder = os.path.join(args.root, OUTPUT)
    failed = False
    for name, data in sorted(files.items()):
        path = os.path.join(folder, name)
        if args.check:
            with open(path, "rb") as handle:
                if handle.read() != data:
                    print("differs:", path)
                    failed = True
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)
        print("%8d %s" % (len(data), path))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
