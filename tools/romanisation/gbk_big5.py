"""GBK-to-Big5 table: 4-byte records (GBK lead, trail, Big5 lead, trail) ascending by GBK code."""

# Symbols that Big5 lacks, given a Big5 symbol of like shape.
SYMBOL_SUBSTITUTES = {"［": "〔", "］": "〕", "＾": "︿", "｀": "‘", "＂": "”", "＇": "’",
                      "¨": "‥", "‖": "∥"}

# The symbol ranges that take part: CJK punctuation of row A1 and the full-width forms of row A3.
SYMBOL_RANGES = ((0xA1A2, 0xA1C2), (0xA3A1, 0xA3FD))

SAMPLES = {0x8144: 0xC94D, 0xB6AB: 0xAA46, 0x967C: 0xAA46, 0xA3AC: 0xA141, 0xA1A2: 0xA142,
           0xD5C5: 0xB169, 0xC8FD: 0xA454, 0xB7A2: 0xB56F}
ABSENT = (0xA1A1, 0xC8FE, 0xC3B8, 0xA1A9, 0xA1BC, 0xA1BD, 0xA3FE)


def is_ideograph(char):
    cp = ord(char)
    # Compatibility ideographs are left out: they are duplicates of unified ones.
    return 0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0x20000 <= cp <= 0x3FFFF


# Characters that keep their own form although OpenCC gives them another traditional one: each is a
# character of its own in traditional text, and in personal names, the texts this table serves, it
# stands for itself far more often than for the character it also simplifies.
#   surnames: 余 (not 餘), 于 (not 於), 郁 (not 鬱), 干 (not 幹), 涂 (not 塗), 范 (not 範), 党 (not 黨),
#     游 (not 遊), 岳 (not 嶽), 朴 (not 樸), 占 (not 佔), 栗 (not 慄), 后 (not 後)
#   given names: 里 (the li of 萬里, not 裡), 征 (not 徵), 采 (風采, not 採), 岩 (not 巖),
#     咸 (not 鹹), 斗 (the dipper, not 鬥)
KEPT = "余于郁干涂范党游岳朴占栗后里征采岩咸斗"


def traditional_target(char, st, tw, big5):
    """Big5 code of the character's Taiwan-standard traditional form (OpenCC's first candidate of
    STCharacters, then TWVariants), of a further candidate when Big5 lacks it, or None."""
    if char in KEPT:
        return big5.encode(char)
    candidates = [tw.get(c, [c])[0] for c in st.get(char, [char])]
    for candidate in candidates:
        code = big5.encode(candidate)
        if code is not None:
            return code
    return None


def build(gbk, big5, st, tw, ts):
    records = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            code = (lead << 8) | trail
            char = gbk.decode(code)
            if char is None:
                continue
            target = None
            if any(low <= code <= high for low, high in SYMBOL_RANGES):
                target = big5.encode(SYMBOL_SUBSTITUTES.get(char, char))
                if target is None:
                    target = big5.encode(char)
            elif is_ideograph(char):
                # Outside GB2312 only the characters that Big5 itself encodes take part; they keep
                # their form unless it is a simplified one (STCharacters lists it and TSCharacters,
                # the list of traditional forms, does not).
                own = big5.encode(char)
                if 0xB0 <= lead <= 0xF7 and trail >= 0xA1:
                    target = traditional_target(char, st, tw, big5)
                elif own is not None:
                    simplified = char in st and char not in ts
                    target = traditional_target(char, st, tw, big5) if simplified else own
            if target is not None:
                records.append((code, target))
    check(records, gbk, big5)
    return records


def check(records, gbk, big5):
    codes = [code for code, _ in records]
    assert codes == sorted(set(codes))
    assert codes[0] == 0x8144 and codes[-1] == 0xFD9A, (hex(codes[0]), hex(codes[-1]))
    symbols = [code for code in codes if code < 0xA9FF and (code >> 8) <= 0xA9 and (code >> 8) >= 0xA1]
    assert len(symbols) == 123, len(symbols)
    for code, target in records:
        for byte in (code >> 8, code & 0xFF, target >> 8, target & 0xFF):
            assert byte != 0
        lead, trail = target >> 8, target & 0xFF
        assert 0xA1 <= lead <= 0xF9 and (0x40 <= trail <= 0x7E or 0xA1 <= trail <= 0xFE)
    table = dict(records)
    for code, target in SAMPLES.items():
        assert table.get(code) == target, (hex(code), table.get(code))
    for code in ABSENT:
        assert code not in table, hex(code)
    # 后 keeps its own form.
    assert big5.decode(table[gbk.encode("后")]) == "后"
    assert 15200 <= len(records) <= 15400, len(records)


def encode(records):
    return b"".join(bytes([c >> 8, c & 0xFF, t >> 8, t & 0xFF]) for c, t in records)
