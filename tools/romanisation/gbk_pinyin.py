"""GBK pinyin table: one toneless reading for every GBK ideograph of U+4E00..U+9FA5."""

import name_readings
import unihan
from spelling import READING_FORM, spell

# GBK codes of the URO range that the table leaves out.
EXCLUDED = {0x844A, 0x98EF, 0x9BB2, 0x9E70, 0xA0E7, 0xB4D2, 0xBA4B, 0xBF91, 0xE254, 0xE6AC,
            0xEF95, 0xFC6B}

# Unit characters read as one word, Korean readings, and characters no source reads.
OVERRIDES = {
    "瓩": "Qianwa", "兙": "Shike", "兝": "Gongfen", "兛": "Qianke", "兞": "Haoke", "兡": "Baike",
    "兣": "Gongli", "瓧": "Shiwa", "瓰": "Fenwa", "瓱": "Haowa", "瓸": "Baiwa", "瓼": "Liwa",
    "甅": "Liwa", "嗧": "Jialun",
    "椧": "Myeong", "栍": "Saeng",
    "桛": "Kasei", "烪": "Guan",
}

# The table is loaded in four parts; each part starts at one of these codes.
PART_STARTS = (0x8140, 0x9D68, 0xC4B3, 0xE051)

SAMPLES = {
    0x8140: "Kao", 0xD5C5: "Zhang", 0xC5AE: "Nv", 0xAD99: "Qianwa", 0x97D2: "Myeong",
}
CHARACTER_SAMPLES = {
    "张": "Zhang", "三": "San", "李": "Li", "雷": "Lei", "重": "Zhong", "庆": "Qing", "曾": "Ceng",
    "小": "Xiao", "明": "Ming", "王": "Wang", "爸": "Ba", "厍": "She", "臁": "Lian", "行": "Xing",
    "单": "Dan", "朴": "Pu", "女": "Nv", "吕": "Lv", "虐": "Nve", "略": "Lue", "居": "Ju",
    "学": "Xue", "月": "Yue", "兙": "Shike", "兝": "Gongfen", "栍": "Saeng",
}


def reading_of(char, readings):
    if char in OVERRIDES:
        return OVERRIDES[char]
    if char in name_readings.READINGS:
        return name_readings.READINGS[char]
    for value in unihan.all_mandarin(readings.get(char, {})):
        spelled = spell(unihan.toneless(value))
        if spelled:
            return spelled
    return None


def build(gbk, readings):
    """Returns the four parts as lists of (code, reading)."""
    rows = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            code = (lead << 8) | trail
            char = gbk.decode(code)
            if char is None or not 0x4E00 <= ord(char) <= 0x9FA5 or code in EXCLUDED:
                continue
            reading = reading_of(char, readings)
            assert reading, "no reading for %04X %s" % (code, char)
            rows.append((code, reading))
    check(rows, gbk)
    parts = [[], [], [], []]
    for code, reading in rows:
        index = sum(1 for start in PART_STARTS[1:] if code >= start)
        parts[index].append((code, reading))
    return parts


def check(rows, gbk):
    codes = [code for code, _ in rows]
    assert codes == sorted(set(codes)), "codes must ascend without repeats"
    assert len(rows) == 20890, len(rows)
    areas = [0, 0, 0]
    for code, reading in rows:
        lead, trail = code >> 8, code & 0xFF
        assert READING_FORM.match(reading), (hex(code), reading)
        if 0xB0 <= lead <= 0xF7 and trail >= 0xA1:
            areas[0] += 1
        elif lead <= 0xA0:
            areas[1] += 1
        else:
            assert trail <= 0xA0
            areas[2] += 1
    assert areas == [6761, 6075, 8054], areas
    table = dict(rows)
    for code, reading in SAMPLES.items():
        assert table[code] == reading, (hex(code), table.get(code))
    for char, reading in CHARACTER_SAMPLES.items():
        assert table[gbk.encode(char)] == reading, (char, table.get(gbk.encode(char)))
    for code in EXCLUDED:
        assert code not in table


def encode(part):
    return b"".join(bytes([code >> 8, code & 0xFF]) + b"\t" + reading.encode("ascii") + b"\r\n"
                    for code, reading in part)
