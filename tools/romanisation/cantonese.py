"""Cantonese tables: the Big5 code list, the reading table (four 6-byte slots a record) and
the map from the main scheme to the alternative scheme (toneless capitalised Jyutping).

The main scheme is derived from Jyutping: vowel length is spelled by the final consonant and no
tone is marked.
"""

import re

import unihan

RIME_CHARS = "/usr/share/rime-data/jyut6ping3.chars.dict.yaml"

# Codes of the Hong Kong supplementary set that are listed besides the code page's own.
SUPPLEMENTARY_CODES = (0x95E2, 0x9AEE, 0x9DCD, 0x9DED, 0x9DF2, 0x9DF9, 0x9E44, 0xA0EE)

INITIALS = ("gw", "kw", "ng", "b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h", "w", "z", "c",
            "s", "j")
INITIAL_SPELLING = {"z": "j", "j": "y", "gw": "gu", "kw": "ku"}
FINAL_SPELLING = {
    "aa": "a", "aai": "ai", "aau": "au", "aam": "am", "aan": "an", "aang": "ang", "aap": "ab",
    "aat": "ad", "aak": "ag",
    "ai": "ay", "au": "aw", "am": "amp", "an": "ant", "ang": "ank",
    "ek": "eg", "ei": "ey", "eu": "ew",
    "ip": "ib", "it": "id", "ing": "enk", "ik": "ek",
    "ot": "od", "ok": "og", "ou": "ow",
    "ut": "ud", "ung": "onk", "uk": "ok",
    "yu": "eu", "yun": "eun", "yut": "eud",
    "oe": "eo", "oeng": "eong", "oek": "eog", "eoi": "eoy", "eon": "eont",
}
SYLLABIC = {"m": "M", "ng": "Ng"}
JYUTPING = re.compile(r"^[a-z]+[1-6]$")

SLOTS = 4
SLOT_SIZE = 6

# Records whose readings are fixed.
FORCED = {
    0xA440: ["Yat"], 0xA441: ["Yeud"], 0xA442: ["Denk", "Jang"], 0xA443: ["Cat"],
    0xA448: ["Yant"], 0xA454: ["Sam"], 0xA46A: ["Dai"], 0xA4BA: ["Nab", "Noi"], 0xA4FD: ["Wong"],
    0xADAB: ["Conk", "Jonk"], 0xB0D1: ["Cam", "Camp", "Sam", "Samp"], 0xB3AF: ["Cant", "Jant"],
    0xB6C0: ["Wong"], 0x95E2: ["Gan"],
}
# Where two Jyutping spellings give one main-scheme syllable, the alternative scheme uses these.
PREFERRED_ALTERNATIVES = {"A": "Aa", "Ma": "Maa", "La": "Laa", "Ga": "Gaa", "Gui": "Gwi"}

SAMPLE_CHARACTERS = {"文": "Mant", "張": "Jeong", "慶": "Henk", "王": "Wong", "黃": "Wong"}


def main_scheme(jyutping):
    """Main-scheme syllable of one toneless Jyutping syllable, or None."""
    if jyutping in SYLLABIC:
        return SYLLABIC[jyutping]
    initial = next((i for i in INITIALS if jyutping.startswith(i) and len(jyutping) > len(i)), "")
    final = jyutping[len(initial):]
    spelled = INITIAL_SPELLING.get(initial, initial) + FINAL_SPELLING.get(final, final)
    if not re.fullmatch(r"[a-z]{1,5}", spelled):
        return None
    return spelled[0].upper() + spelled[1:]


def load_rime(path=RIME_CHARS):
    """{character: [toneless Jyutping]} of non-zero weight, heaviest first, one-syllable only."""
    entries = {}
    body = False
    with open(path, encoding="utf-8") as source:
        for order, line in enumerate(source):
            line = line.rstrip("\n")
            if line == "...":
                body = True
                continue
            if not body or not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            char, reading = fields[0], fields[1]
            weight = float(fields[2].rstrip("%")) if len(fields) > 2 and fields[2] else 100.0
            if weight <= 0 or " " in reading or not JYUTPING.match(reading):
                continue
            entries.setdefault(char, []).append((-weight, order, reading[:-1]))
    return {char: [reading for _, _, reading in sorted(items)] for char, items in entries.items()}


def readings_of(char, readings, rime):
    jyutping = [value[:-1] for value in unihan.cantonese_values(readings.get(char, {}))
                if JYUTPING.match(value)]
    jyutping += rime.get(char, [])
    chosen = []
    for value in jyutping:
        syllable = main_scheme(value)
        if syllable and syllable not in [s for s, _ in chosen]:
            chosen.append((syllable, value))
        if len(chosen) == SLOTS:
            break
    return sorted(chosen)


def codes(big5, hkscs):
    """Code list: every ideograph of the code page ascending, then the supplementary codes."""
    listed = []
    for low, high in ((0xA440, 0xC67E), (0xC940, 0xF9DC)):
        for code in range(low, high + 1):
            char = big5.decode(code)
            if char is not None and 0x4E00 <= ord(char) <= 0x9FFF:
                listed.append((code, char))
    listed += [(code, hkscs.decode(code)) for code in SUPPLEMENTARY_CODES]
    return listed


def build(big5, hkscs, readings, rime):
    """Returns (code list, records, alternative pairs)."""
    code_list, records = [], []
    spellings = {}
    unread = []
    for code, char in codes(big5, hkscs):
        found = readings_of(char, readings, rime)
        for syllable, value in found:
            spellings.setdefault(syllable, set()).add(value)
        chosen = FORCED.get(code) or [syllable for syllable, _ in found]
        if not chosen:
            unread.append(code)
            continue
        code_list.append(code)
        records.append(chosen)
    alternatives = alternative_pairs(spellings, records)
    check(code_list, records, alternatives, big5, unread)
    return code_list, records, alternatives


def alternative_pairs(spellings, records):
    used = sorted(set(syllable for record in records for syllable in record))
    pairs = []
    for syllable in used:
        forms = sorted(set(value.capitalize() for value in spellings.get(syllable, ())))
        if len(forms) > 1:
            assert syllable in PREFERRED_ALTERNATIVES, (syllable, forms)
            form = PREFERRED_ALTERNATIVES[syllable]
            assert form in forms, (syllable, forms)
        else:
            assert forms, "no Jyutping for %s" % syllable
            form = forms[0]
        pairs.append((syllable, form))
    return pairs


def check(code_list, records, alternatives, big5, unread):
    assert len(code_list) == len(set(code_list))
    assert code_list[0] == 0xA440 and list(code_list[-8:]) == list(SUPPLEMENTARY_CODES)
    assert not unread, ["%04X" % code for code in unread]
    for code, record in zip(code_list, records):
        assert 1 <= len(record) <= SLOTS and record == sorted(record) and len(set(record)) == len(record)
        for syllable in record:
            assert re.fullmatch(r"[A-Z][a-z]{0,4}", syllable), (hex(code), syllable)
    table = dict(zip(code_list, records))
    for code, record in FORCED.items():
        assert table[code] == record
    for char, first in SAMPLE_CHARACTERS.items():
        assert table[big5.encode(char)][0] == first, (char, table[big5.encode(char)])
    keys = [key for key, _ in alternatives]
    assert keys == sorted(set(keys))
    assert set(keys) == set(s for record in records for s in record)
    alt = dict(alternatives)
    for key, value in alternatives:
        assert re.fullmatch(r"[A-Z][a-z]{0,5}", value), (key, value)
    assert alt["Cant"] == "Can" and alt["Dai"] == "Daai" and alt["Mant"] == "Man"
    assert alt["Jeong"] == "Zoeng" and alt["Conk"] == "Cung" and alt["Henk"] == "Hing"


def encode_codes(code_list):
    return b"".join(bytes([code >> 8, code & 0xFF]) for code in code_list) + b"\0\0"


def encode_records(records):
    out = bytearray()
    for record in records:
        for slot in range(SLOTS):
            text = record[slot].encode("ascii") if slot < len(record) else b""
            out += text + b"\0" * (SLOT_SIZE - len(text))
    return bytes(out) + b"\0" * 4


def encode_alternatives(pairs):
    return "".join("%s\t%s\n" % pair for pair in pairs).encode("ascii")
