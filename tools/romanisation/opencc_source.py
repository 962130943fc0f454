"""Simplified-to-traditional character candidates from Debian's libopencc-data.

The compiled dictionaries are dumped to text with opencc_dict (package opencc).
"""

import os
import subprocess
import tempfile

OPENCC_DIR = "/usr/share/opencc"


def dump(name):
    """{character: [candidates]} of one .ocd2 dictionary."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, name + ".txt")
        subprocess.run(["opencc_dict", "-i", os.path.join(OPENCC_DIR, name + ".ocd2"), "-o", out,
                        "-f", "ocd2", "-t", "text"], check=True)
        table = {}
        with open(out, encoding="utf-8") as source:
            for line in source:
                key, values = line.rstrip("\n").split("\t")
                table[key] = values.split(" ")
        return table
