"""Readings of the Unicode Han database (Unihan_Readings.txt.bz2 of Debian's unicode-data)."""

import bz2
import re
import unicodedata

READINGS_FILE = "/usr/share/unicode/Unihan_Readings.txt.bz2"

# Fields whose Mandarin readings are used, in order of preference.
MANDARIN_FIELDS = ("kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013", "kHanyuPinyin")


def load_readings(path=READINGS_FILE):
    """{character: {field: raw value}}."""
    table = {}
    with bz2.open(path, "rt", encoding="utf-8") as source:
        for line in source:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            table.setdefault(chr(int(code[2:], 16)), {})[field] = value
    return table


def mandarin_values(fields, name):
    """The readings of one Mandarin field, with tone marks, in the order given."""
    value = fields.get(name)
    if not value:
        return []
    if name == "kMandarin":
        return value.split()
    if name == "kHanyuPinlu":
        return [re.sub(r"\(\d+\)$", "", item) for item in value.split()]
    # kXHC1983, kTGHZ2013, kHanyuPinyin: "location:reading[,reading]" items.
    readings = []
    for item in value.split():
        readings.extend(item.split(":", 1)[1].split(","))
    return readings


def all_mandarin(fields):
    """Every Mandarin reading of a character, fields in order of preference."""
    readings = []
    for name in MANDARIN_FIELDS:
        readings.extend(mandarin_values(fields, name))
    return readings


def cantonese_values(fields):
    """kCantonese readings (Jyutping with tone digits)."""
    return fields.get("kCantonese", "").split()


def toneless(reading):
    """Lower-case pinyin without tone marks; ü stays ü and ê stays ê."""
    out = []
    for char in unicodedata.normalize("NFD", reading.lower()):
        if unicodedata.combining(char):
            # Keep the diaeresis of ü and the circumflex of ê, drop the tones.
            if char in ("\u0308", "\u0302"):
                out.append(char)
            continue
        out.append(char)
    return unicodedata.normalize("NFC", "".join(out))
