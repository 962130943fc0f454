#!/usr/bin/env python3
"""Writes resources/help_traditional from resources/help: the same pages in Traditional Chinese.

The text is converted with OpenCC's Simplified-to-Taiwan configuration (package opencc), which also
takes the Taiwanese words (檔案, 資料夾, 剪貼簿); the project file names the Traditional language.
Run it after changing a page of resources/help and commit both folders.
"""

import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "resources", "help")
TARGET = os.path.join(ROOT, "resources", "help_traditional")


def convert(text):
    return subprocess.run(["opencc", "-c", "s2twp.json"], input=text.encode("utf-8"), check=True,
                          capture_output=True).stdout.decode("utf-8")


def main():
    os.makedirs(TARGET, exist_ok=True)
    for name in sorted(os.listdir(SOURCE)):
        with open(os.path.join(SOURCE, name), encoding="utf-8", newline="") as source:
            text = source.read()
        if name.endswith((".html", ".hhc")):
            text = convert(text)
        elif name.endswith(".hhp"):
            text = text.replace("Language=0x804 Chinese (PRC)", "Language=0x404 Chinese (Taiwan)")
        with open(os.path.join(TARGET, name), "w", encoding="utf-8", newline="") as target:
            target.write(text)


if __name__ == "__main__":
    main()
