#!/usr/bin/env python3
"""check_skips.py RESULTS.xml ALLOWED.txt

Reads CTest's JUnit results (ctest --output-junit), prints every test that did not run with the reason it
gave, and exits 1 when one of them is not named in ALLOWED.txt. Everything a test needs is installed by
tools/setup, so a skip means a missing package or a broken set-up, unless the test is listed there with a
reason that no Debian 12 machine can meet.
"""
import re
import sys
import xml.etree.ElementTree as ET


def skip_reason(output: str, fallback: str) -> str:
    # GoogleTest prints "file:line: Skipped", then the message, then "[  SKIPPED ] name".
    match = re.search(r": Skipped\n(.*?)\[  SKIPPED \]", output, re.S)
    if match and match.group(1).strip():
        return " ".join(match.group(1).split())
    return fallback or "no reason given"


def allowed_names(path: str) -> set:
    names = set()
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].strip()
            if line:
                names.add(line.split()[0])
    return names


def main() -> int:
    results, allowed_path = sys.argv[1], sys.argv[2]
    allowed = allowed_names(allowed_path)
    failed = False
    skipped = []
    for case in ET.parse(results).getroot().iter("testcase"):
        if case.get("status") != "notrun":
            continue
        marker = case.find("skipped")
        output = case.findtext("system-out") or ""
        reason = skip_reason(output, marker.get("message", "") if marker is not None else "")
        skipped.append((case.get("name"), reason))
    for name, reason in skipped:
        if name in allowed:
            print(f"  skipped (allowed in {allowed_path}): {name}: {reason}")
        else:
            print(f"  SKIPPED: {name}: {reason}")
            failed = True
    if failed:
        print("check_skips: tests were skipped; install what they need through tools/packages/ "
              "and tools/setup, or fix the test")
        return 1
    if not skipped:
        print("check_skips: no test was skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
