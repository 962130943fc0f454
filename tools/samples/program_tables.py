"""The program's own character tables under data/romanisation/, read the way the program reads them."""

import os

GBK_PINYIN_FILES = ("gbk_pinyin_1.txt", "gbk_pinyin_2.txt", "gbk_pinyin_3.txt", "gbk_pinyin_4.txt")
BIG5_PINYIN_FILES = ("big5_pinyin_1.txt", "big5_pinyin_2.txt")


def _read_pinyin(folder, names):
    """{two-byte code: reading} from lines of a code, TAB and a reading, ended by CR LF."""
    table = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as handle:
            for line in handle.read().split(b"\r\n"):
                if not line:
                    continue
                code, reading = line[:2], line[3:]
                assert line[2:3] == b"\t" and reading, (name, line)
                table[code] = reading.decode("ascii")
    return table


class ProgramTables:
    def __init__(self, root):
        folder = os.path.join(root, "data", "romanisation")
        self.gbk_pinyin = _read_pinyin(folder, GBK_PINYIN_FILES)
        self.big5_pinyin = _read_pinyin(folder, BIG5_PINYIN_FILES)
        with open(os.path.join(folder, "gbk_big5.bin"), "rb") as handle:
            data = handle.read()
        assert len(data) % 4 == 0
        self.gbk_big5 = {data[i:i + 2]: data[i + 2:i + 4] for i in range(0, len(data), 4)}

    def gbk_to_big5(self, text):
        """Bytes below 0x80 copied; every other byte starts a two-byte character, replaced by its Big5
        code or copied when the table lacks it (the program's GbkToBig5)."""
        out = bytearray()
        i = 0
        while i < len(text):
            if text[i] < 0x80:
                out.append(text[i])
                i += 1
                continue
            unit = text[i:i + 2]
            out += self.gbk_big5.get(unit, unit)
            i += 2
        return bytes(out)

    def has_big5(self, gbk_char):
        return gbk_char in self.gbk_big5

    @staticmethod
    def _key(text, table):
        """Readings joined; a character without a reading is kept as its bytes, as the program does."""
        out = []
        for i in range(0, len(text), 2):
            unit = text[i:i + 2]
            out.append(table.get(unit) or unit.decode("latin-1"))
        return "".join(out)

    def gbk_key(self, gbk_name):
        """Pinyin key of a GBK name without custom words (the program's GbkToPinyin)."""
        return self._key(gbk_name, self.gbk_pinyin)

    def big5_key(self, big5_name):
        """Pinyin key of a Big5 name (the program's Big5ToPinyin)."""
        return self._key(big5_name, self.big5_pinyin)
