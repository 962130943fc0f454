#!/usr/bin/python3
"""Checks the whole GBK-to-Big5 table against OpenCC: no Big5 character that it produces is a
simplified form whose traditional form Big5 encodes.

A produced character counts as such a simplified form when OpenCC's s2tw conversion changes it to a
character that Big5 encodes, while its t2s conversion leaves it as it is (a traditional character that
Taiwan writes another way, such as 裏, is not a simplified form). The characters that the generator
keeps on purpose (gbk_big5.KEPT, used in personal names as they stand) are left out, and so is a
character that is itself OpenCC's Taiwan form of the GBK character it comes from (幺 gives 么).

Usage: check_gbk_big5_opencc.py SOURCE_DIR
"""

import os
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "."
sys.path.insert(0, os.path.join(ROOT, "tools", "romanisation"))

import codepage  # noqa: E402
import gbk_big5  # noqa: E402


def opencc(config, chars):
    """OpenCC's conversion of each character on its own."""
    result = subprocess.run(["opencc", "-c", config], input="\n".join(chars) + "\n",
                            capture_output=True, text=True, check=True)
    converted = result.stdout.split("\n")[: len(chars)]
    assert len(converted) == len(chars)
    return dict(zip(chars, converted))


def main():
    big5 = codepage.CodePage("BIG5")
    gbk = codepage.CodePage("GBK")
    with open(os.path.join(ROOT, "data", "romanisation", "gbk_big5.bin"), "rb") as table:
        data = table.read()
    records = [((data[i] << 8) | data[i + 1], (data[i + 2] << 8) | data[i + 3])
               for i in range(0, len(data), 4)]
    pairs = [(gbk.decode(code), big5.decode(target)) for code, target in records]
    everything = sorted(set(char for pair in pairs for char in pair))
    taiwan = opencc("s2tw.json", everything)
    simplified = opencc("t2s.json", everything)
    failures = []
    for source, char in pairs:
        if char in gbk_big5.KEPT or char == taiwan[source]:
            continue
        form = taiwan[char]
        if form != char and simplified[char] == char and len(form) == 1 and big5.encode(form):
            failures.append("%s from %s should be %s" % (char, source, form))
    print("%d records checked, %d keep a simplified form" % (len(pairs), len(failures)))
    for failure in failures:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
