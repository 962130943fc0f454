"""Cantonese tables: the Big5 code list, the reading table (four 6-byte slots a record) and
the map from the main scheme to the alternative scheme (toneless capitalised Jyutping).

The main scheme is derived from Jyutping: vowel length is spelled by the final consonant and no
tone is marked. A record holds a character's readings of everyday use, its main reading first (the
one that the converter takes for a name's key), then the others ascending; readings_of() states the
rule.
"""

import re

import unihan

RIME_DIR = "/usr/share/rime-data"
RIME_CHARS = RIME_DIR + "/jyut6ping3.chars.dict.yaml"
# Words and phrases with their readings: how often a character takes each reading.
RIME_WORDS = (RIME_DIR + "/jyut6ping3.words.dict.yaml", RIME_DIR + "/jyut6ping3.phrase.dict.yaml")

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
# The lowest weight of the Jyutping character dictionary that marks a reading of everyday use.
EVERYDAY_WEIGHT = 5.0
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

SAMPLE_CHARACTERS = {"文": "Mant", "張": "Jeong", "慶": "Henk", "王": "Wong", "黃": "Wong",
                     "日": "Yat", "石": "Seg", "可": "Ho", "華": "Wa", "發": "Fad", "正": "Jenk",
                     "名": "Menk", "明": "Menk", "政": "Jenk", "平": "Penk", "萍": "Penk",
                     "逸": "Yat", "劉": "Law", "德": "Dak"}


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


def dictionary_lines(path):
    """Tab-separated fields of the entries of a Rime dictionary (the lines after its header)."""
    body = False
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\n")
            if line == "...":
                body = True
                continue
            if body and line and not line.startswith("#"):
                yield line.split("\t")


def load_rime(path=RIME_CHARS):
    """{character: [(Jyutping without tone, weight in percent)]} in file order, one syllable each.

    An entry without a weight is a standard reading and counts as 100.
    """
    entries = {}
    for fields in dictionary_lines(path):
        if len(fields) < 2 or not JYUTPING.match(fields[1]):
            continue
        weight = float(fields[2].rstrip("%")) if len(fields) > 2 and fields[2] else 100.0
        entries.setdefault(fields[0], []).append((fields[1][:-1], weight))
    return entries


def load_word_counts(paths=RIME_WORDS):
    """{(character, Jyutping without tone): number of words and phrases that read it so}."""
    counts = {}
    for path in paths:
        for fields in dictionary_lines(path):
            if len(fields) < 2:
                continue
            syllables = fields[1].split()
            if len(syllables) != len(fields[0]):
                continue
            for char, syllable in zip(fields[0], syllables):
                if JYUTPING.match(syllable):
                    key = (char, syllable[:-1])
                    counts[key] = counts.get(key, 0) + 1
    return counts


def readings_of(char, readings, rime, counts):
    """The readings stored for one character, main reading first, then the rest ascending.

    The rule: the readings come from the Jyutping character dictionary, whose weights mark a
    standard reading (no weight, taken as 100), an everyday variant (5%), a rare or literary reading
    (3%) and one never to offer (0%). Readings that spell the same main-scheme syllable (they differ
    in tone only) are one reading, weighing as their heaviest entry and counting all their entries'
    occurrences in the words and phrase dictionaries. Kept are the readings of weight 5 or more; a
    character without one keeps those of its highest weight. The main reading is the heaviest, then
    the most frequent in words and phrases, then the first in byte order; beyond four the last in
    that order are dropped. A character the dictionary lacks takes the readings of Unihan's
    kCantonese, the first in byte order as its main reading.
    """
    weights, frequency = {}, {}
    for value, weight in rime.get(char, []):
        syllable = main_scheme(value)
        if not syllable:
            continue
        weights[syllable] = max(weights.get(syllable, 0.0), weight)
        frequency[syllable] = frequency.get(syllable, 0) + counts.get((char, value), 0)
    if not weights:
        for value in unihan.cantonese_values(readings.get(char, {})):
            syllable = main_scheme(value[:-1]) if JYUTPING.match(value) else None
            if syllable:
                weights.setdefault(syllable, 100.0)
                frequency.setdefault(syllable, 0)
    if not weights:
        return []
    floor = min(EVERYDAY_WEIGHT, max(weights.values()))
    kept = sorted((s for s, w in weights.items() if w >= floor),
                  key=lambda s: (-weights[s], -frequency[s], s))[:SLOTS]
    return [kept[0]] + sorted(kept[1:])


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


def jyutping_values(char, readings, rime):
    """Every toneless Jyutping reading that either source gives the character."""
    values = [value for value, _ in rime.get(char, [])]
    values += [value[:-1] for value in unihan.cantonese_values(readings.get(char, {}))
               if JYUTPING.match(value)]
    return values


def build(big5, hkscs, readings, rime, counts):
    """Returns (code list, records, alternative pairs)."""
    code_list, records = [], []
    spellings = {}
    unread = []
    for code, char in codes(big5, hkscs):
        for value in jyutping_values(char, readings, rime):
            syllable = main_scheme(value)
            if syllable:
                spellings.setdefault(syllable, set()).add(value)
        chosen = FORCED.get(code) or readings_of(char, readings, rime, counts)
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
        assert 1 <= len(record) <= SLOTS and len(set(record)) == len(record)
        assert record[1:] == sorted(record[1:]), (hex(code), record)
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
