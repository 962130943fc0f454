#!/usr/bin/python3
"""LibreOffice's own calculation of the school lists that the exchange benchmarks keep, beside ours.

    libreoffice_times.py compare FOLDER [--timeout S] [NAME ...]
        FOLDER holds what `VELDRIS_BENCH_KEEP_DIR=FOLDER build/bench/exchange_bench` kept: <name>.xlsx, the
        workbook the program read (for a Save As, the list it saved with the class column), and
        <name>.ours.xlsx, the same workbook with the results the program computed (none when the program
        refused the list; a formula it did not compute keeps no result there); <name>.input.xlsx, the list
        a Save As started from, is left out. For each (or the NAMEs
        given), LibreOffice opens <name>.xlsx headless with every formula recalculated on load and saves it
        again, as xlsx; the time and peak memory of that run are given beside the run of a workbook of one
        cell (LibreOffice's start and save alone). Then every formula cell's result is compared with ours:
        a number equal to 9 significant digits, a text, a truth value or an error equal. Exits 1 when a
        result differs.
    libreoffice_times.py convert SOURCE TARGET
        Saves SOURCE as TARGET through LibreOffice, every formula recalculated on load (as a list saved by
        LibreOffice carries its results).

Pin it to a core with taskset (LibreOffice's processes inherit the pinning). Needs soffice (LibreOffice
7.4, `apt-get install libreoffice-calc-nogui`) and python3-openpyxl.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

import openpyxl

# The profile setting that makes LibreOffice recalculate every formula of an xlsx workbook on load.
RECALCULATE_ALWAYS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse">
<value>0</value></prop></item>
</oor:items>
"""


class LibreOffice:
    """A LibreOffice profile of its own that recalculates on load, in a temporary folder."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="libreoffice_times_")
        profile = os.path.join(self.work, "profile", "user")
        os.makedirs(profile)
        with open(os.path.join(profile, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
            f.write(RECALCULATE_ALWAYS)

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def convert(self, source, target, timeout):
        """Saves source as target: (seconds, processor seconds, peak MB) of the run, or None after timeout
        seconds. The processor time and the peak are those of LibreOffice's processes (wait4 gives those
        of the processes the child waited for with its own)."""
        out = os.path.join(self.work, "out")
        shutil.rmtree(out, ignore_errors=True)
        start = time.monotonic()
        child = subprocess.Popen(["soffice", "--headless", "--norestore",
                                  "-env:UserInstallation=file://" + os.path.join(self.work, "profile"),
                                  "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, source],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - start > timeout:
                os.killpg(child.pid, 9)
                os.wait4(child.pid, 0)
                child.returncode = -9
                return None
            time.sleep(0.02)
        seconds = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        converted = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + ".xlsx")
        if child.returncode != 0 or not os.path.exists(converted):
            raise RuntimeError("LibreOffice did not convert %s" % source)
        shutil.move(converted, target)
        return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def formula_cells(path):
    """{(sheet, coordinate)} of the workbook's formula cells (an array formula's cell among them: openpyxl
    3.0 gives it as its formula text)."""
    book = openpyxl.load_workbook(path)
    cells = set()
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.data_type == "f":
                    cells.add((sheet.title, cell.coordinate))
    return cells


def values(path):
    book = openpyxl.load_workbook(path, data_only=True)
    return {sheet.title: sheet for sheet in book.worksheets}


def same(ours, theirs):
    if ours in (None, "") and theirs in (None, ""):
        return True
    if isinstance(ours, bool) or isinstance(theirs, bool):
        return ours is theirs or ours == theirs
    if isinstance(ours, (int, float)) and isinstance(theirs, (int, float)):
        return math.isclose(ours, theirs, rel_tol=1e-9, abs_tol=1e-12)
    return str(ours) == str(theirs)


def compare(args):
    names = args.names or sorted(n[:-5] for n in os.listdir(args.folder)
                                 if n.endswith(".xlsx") and not n.endswith((".ours.xlsx", ".input.xlsx")))
    office = LibreOffice()
    rows = []
    differing = 0
    try:
        empty = os.path.join(office.work, "one_cell.xlsx")
        book = openpyxl.Workbook()
        book.active["A1"] = 1
        book.save(empty)
        office.convert(empty, os.path.join(office.work, "warm.xlsx"), args.timeout)  # the profile made
        start = office.convert(empty, os.path.join(office.work, "one_cell_lo.xlsx"), args.timeout)
        print("LibreOffice's start and save of a workbook of one cell: %.2f s, %.2f s of processor time, "
              "%.0f MB" % start, flush=True)
        for name in names:
            source = os.path.join(args.folder, name + ".xlsx")
            ours_path = os.path.join(args.folder, name + ".ours.xlsx")
            theirs_path = os.path.join(office.work, name + ".libreoffice.xlsx")
            figures = office.convert(source, theirs_path, args.timeout)
            if figures is None:
                rows.append((name, "not done in %d s" % args.timeout, "", "", "", "", "", ""))
                print(rows[-1], flush=True)
                continue
            cells = formula_cells(source)
            ours = values(ours_path) if os.path.exists(ours_path) else {}
            theirs = values(theirs_path)
            computed = equal = 0
            shown = 0
            for sheet, coordinate in sorted(cells):
                mine = ours[sheet][coordinate].value if sheet in ours else None
                if mine is None:
                    continue  # not computed by the program (no result kept), or the list refused
                computed += 1
                other = theirs[sheet][coordinate].value
                if same(mine, other):
                    equal += 1
                elif shown < 5:
                    shown += 1
                    print("  %s %s!%s: ours %r, LibreOffice %r" % (name, sheet, coordinate, mine, other))
            differing += computed - equal
            rows.append((name, "%.2f" % figures[0], "%.2f" % figures[1], "%.0f" % figures[2], len(cells),
                         computed, equal, computed - equal))
            print(rows[-1], flush=True)
    finally:
        office.close()
    print()
    print("| list | LibreOffice s | processor s | peak MB | formulas | ours computed | equal | differ |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(str(v) for v in row) + " |")
    return 1 if differing else 0


def convert(args):
    office = LibreOffice()
    try:
        if office.convert(os.path.abspath(args.source), args.target, args.timeout) is None:
            return 1
    finally:
        office.close()
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("compare")
    c.add_argument("folder")
    c.add_argument("names", nargs="*")
    c.add_argument("--timeout", type=int, default=300)
    c.set_defaults(run=compare)
    v = commands.add_parser("convert")
    v.add_argument("source")
    v.add_argument("target")
    v.add_argument("--timeout", type=int, default=600)
    v.set_defaults(run=convert)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
