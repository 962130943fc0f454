"""Zhuyin map: the Zhuyin spelling of every standard syllable, derived from its pinyin."""

from spelling import STANDARD_SYLLABLES

INITIALS = {"b": "ㄅ", "p": "ㄆ", "m": "ㄇ", "f": "ㄈ", "d": "ㄉ", "t": "ㄊ", "n": "ㄋ", "l": "ㄌ",
            "g": "ㄍ", "k": "ㄎ", "h": "ㄏ", "j": "ㄐ", "q": "ㄑ", "x": "ㄒ", "zh": "ㄓ", "ch": "ㄔ",
            "sh": "ㄕ", "r": "ㄖ", "z": "ㄗ", "c": "ㄘ", "s": "ㄙ"}

FINALS = {"a": "ㄚ", "o": "ㄛ", "e": "ㄜ", "ai": "ㄞ", "ei": "ㄟ", "ao": "ㄠ", "ou": "ㄡ", "an": "ㄢ",
          "en": "ㄣ", "ang": "ㄤ", "eng": "ㄥ", "er": "ㄦ", "i": "ㄧ", "ia": "ㄧㄚ", "ie": "ㄧㄝ",
          "iao": "ㄧㄠ", "iu": "ㄧㄡ", "ian": "ㄧㄢ", "in": "ㄧㄣ", "iang": "ㄧㄤ", "ing": "ㄧㄥ",
          "io": "ㄧㄛ", "u": "ㄨ", "ua": "ㄨㄚ", "uo": "ㄨㄛ", "uai": "ㄨㄞ", "ui": "ㄨㄟ",
          "uan": "ㄨㄢ", "un": "ㄨㄣ", "uang": "ㄨㄤ", "ong": "ㄨㄥ", "v": "ㄩ", "ve": "ㄩㄝ",
          "van": "ㄩㄢ", "vn": "ㄩㄣ", "iong": "ㄩㄥ", "iou": "ㄧㄡ", "uei": "ㄨㄟ", "uen": "ㄨㄣ"}

# Syllables without an initial written with y or w, as their finals.
Y_W_FINALS = {"yi": "i", "ya": "ia", "ye": "ie", "yao": "iao", "you": "iou", "yan": "ian",
              "yin": "in", "yang": "iang", "ying": "ing", "yo": "io", "yong": "iong", "yu": "v",
              "yue": "ve", "yuan": "van", "yun": "vn", "wu": "u", "wa": "ua", "wo": "uo",
              "wai": "uai", "wei": "uei", "wan": "uan", "wen": "uen", "wang": "uang",
              "weng": "ueng"}
FINALS["ueng"] = "ㄨㄥ"

# Syllables that the fuzzy-pinyin rules produce from common syllables (Ding, Ting, Teng, Leng
# with in/ing and en/eng made equal) and that are not standard syllables themselves.
EXTRA_SYLLABLES = ("Din", "Tin", "Ten", "Len")

SAMPLES = {"Zhang": "ㄓㄤ", "San": "ㄙㄢ", "Zhi": "ㄓ", "Si": "ㄙ", "Ri": "ㄖ", "Ju": "ㄐㄩ",
           "Xue": "ㄒㄩㄝ", "Quan": "ㄑㄩㄢ", "Lv": "ㄌㄩ", "Nve": "ㄋㄩㄝ", "Lue": "ㄌㄩㄝ",
           "Zhong": "ㄓㄨㄥ", "Xiong": "ㄒㄩㄥ", "Yong": "ㄩㄥ", "Ng": "ㄣ", "Er": "ㄦ", "Wu": "ㄨ",
           "Yi": "ㄧ", "Gui": "ㄍㄨㄟ", "Liu": "ㄌㄧㄡ", "Chen": "ㄔㄣ", "Din": "ㄉㄧㄣ",
           "Ten": "ㄊㄣ"}


def zhuyin_of(syllable):
    text = syllable.lower()
    if text == "ng":
        return "ㄣ"  # Big5 has no bopomofo for the syllabic ng
    if text == "lue":
        text = "lve"
    if text in Y_W_FINALS:
        return FINALS[Y_W_FINALS[text]]
    for length in (2, 1):
        initial = text[:length]
        if initial in INITIALS:
            final = text[length:]
            break
    else:
        return FINALS[text]
    if final == "i" and initial in ("zh", "ch", "sh", "r", "z", "c", "s"):
        return INITIALS[initial]
    if initial in ("j", "q", "x") and final.startswith("u"):
        final = "v" + final[1:]
    return INITIALS[initial] + FINALS[final]


def build(big5):
    pairs = [(syllable, zhuyin_of(syllable)) for syllable in STANDARD_SYLLABLES + list(EXTRA_SYLLABLES)]
    check(pairs, big5)
    return pairs


def check(pairs, big5):
    assert len(pairs) == 407 and len(set(key for key, _ in pairs)) == 407
    table = dict(pairs)
    for key, value in SAMPLES.items():
        assert table[key] == value, (key, table[key])
    values = {}
    for key, value in pairs:
        assert all(big5.encode(char) is not None for char in value), (key, value)
        values.setdefault(value, []).append(key)
    duplicates = {value: keys for value, keys in values.items() if len(keys) > 1}
    # Only the syllabic ng shares its spelling (with En); every other syllable is distinct.
    assert duplicates == {"ㄣ": ["En", "Ng"]}, duplicates


def encode(pairs):
    return "".join("%s\t%s\n" % pair for pair in pairs).encode("utf-8")
