"""Big5 pinyin table: one toneless reading per listed Big5 character, in two parts."""

import name_readings
import unihan
from spelling import READING_FORM, STANDARD_SYLLABLES, spell

# Codes of the symbol area that carry a reading: the unit characters and 卄.
SYMBOL_CODES = list(range(0xA259, 0xA262)) + [0xA2CD]
EXTENSION_CODES = list(range(0xF9D6, 0xF9DD))

# Hanzi of the two levels that have no row.
MISSING = set(int(code, 16) for code in """
A449 A44C A4A5 A4BF A55E A578 A5B7 A645 A6B5 A6E4 A6FE A776 A7A5 A7FD A9A5 A9A9 AAE5 AC45 ACA9
AD65 ADE3 AECD AF57 AF67 AFF2 B277 B7F6 BC63
C944 C945 C94A C94F C961 C972 C9AC C9B2 C9DC C9DD C9E2 C9E4 C9F3 CA44 CA49 CA5E CAA4 CAE4 CAF0
CC64 CCB0 CCDB CCE5 CD46 CD57 CDAC CDCA CE60 CF73 CFA1 CFD8 CFFA D060 D06D D0DE D1E1 D3B5 D3C9
D3CC D3E3 D3EC D561 D575 D67D D6A9 D6C3 DACC DB43 DB4B DDFC E044 E2E9 E3DC E45C EABB EDCC F25C
F6CD""".split())

OVERRIDES = {
    0xA259: "Shike", 0xA25A: "Qianke", 0xA25B: "Haoke", 0xA25C: "Gongfen", 0xA25D: "Baike",
    0xA25E: "Gongli", 0xA25F: "Jia", 0xA260: "Qianwa", 0xA261: "Li",
    0xB4BF: "Zeng", 0xAAF8: "Chang", 0xDCDD: "Dia",
}
UNIT_READINGS = {"Shike", "Qianke", "Haoke", "Gongfen", "Baike", "Gongli", "Qianwa"}

LAST_CODE_OF_PART_1 = 0xCD4C

SAMPLES = {
    0xA259: "Shike", 0xF9DC: "Xian", 0xA440: "Yi", 0xB3AF: "Chen", 0xB169: "Zhang", 0xB6C0: "Huang",
    0xA764: "Wu", 0xB2A4: "Lue", 0xAD68: "Nve", 0xA766: "Lv", 0xBAF1: "Lv", 0xA46B: "Nv",
    0xDCD8: "Cha", 0xA25A: "Qianke", 0xB4BF: "Zeng", 0xB3E6: "Dan", 0xBCD6: "Le", 0xB0CF: "Qu",
    0xA4B3: "Chou", 0xB8D1: "Jie", 0xAAF8: "Chang", 0xA6E6: "Xing", 0xADAB: "Zhong", 0xB6E2: "Ng",
    0xDFFA: "Fiao", 0xC9EC: "Den", 0xF1A2: "Eng", 0xDCDD: "Dia", 0xA25F: "Jia", 0xA261: "Li",
}
CHARACTER_SAMPLES = {"大": "Da", "文": "Wen", "慶": "Qing", "曾": "Zeng", "兙": "Shike"}


def codes(big5):
    """Every code that has a row, ascending."""
    listed = list(SYMBOL_CODES)
    for low, high in ((0xA440, 0xC67E), (0xC940, 0xF9D5)):
        for code in range(low, high + 1):
            if big5.decode(code) is not None and code not in MISSING:
                listed.append(code)
    return listed + EXTENSION_CODES


def reading_of(char, readings):
    """First Mandarin reading that spells a standard syllable, kMandarin first."""
    for value in unihan.all_mandarin(readings.get(char, {})):
        spelled = spell(unihan.toneless(value), syllabic_nasal_as_ng=True)
        if spelled in STANDARD_SYLLABLES:
            return spelled
    return None


def build(big5, readings):
    rows = []
    for code in codes(big5):
        char = big5.decode(code)
        reading = OVERRIDES.get(code) or name_readings.READINGS.get(char) or reading_of(char, readings)
        assert reading, "no reading for %04X %s" % (code, big5.decode(code))
        rows.append((code, reading))
    check(rows, big5)
    part1 = [row for row in rows if row[0] <= LAST_CODE_OF_PART_1]
    part2 = [row for row in rows if row[0] > LAST_CODE_OF_PART_1]
    return part1, part2


def check(rows, big5):
    codes_seen = [code for code, _ in rows]
    assert codes_seen == sorted(set(codes_seen))
    assert len(rows) == 12984, len(rows)
    level1 = sum(1 for code in codes_seen if 0xA440 <= code <= 0xC67E)
    level2 = sum(1 for code in codes_seen if 0xC940 <= code <= 0xF9D5)
    assert (level1, level2) == (5373, 7594), (level1, level2)
    allowed = set(STANDARD_SYLLABLES) | UNIT_READINGS
    for code, reading in rows:
        assert READING_FORM.match(reading) and reading in allowed, (hex(code), reading)
    table = dict(rows)
    for code, reading in SAMPLES.items():
        assert table.get(code) == reading, (hex(code), table.get(code), reading)
    for char, reading in CHARACTER_SAMPLES.items():
        assert table.get(big5.encode(char)) == reading, (char, table.get(big5.encode(char)))
    for code in (0xA449, 0xA578):
        assert code not in table


def encode(part):
    return b"".join(bytes([code >> 8, code & 0xFF]) + b"\t" + reading.encode("ascii") + b"\r\n"
                    for code, reading in part)
