#!/usr/bin/env python3
"""Huge inputs through the real tomrel32-convert: a view text over 4 GiB, a
single line of 1 GiB, a name of 1 GiB, 1 GiB of values given again without a
separator line, lines of 700 MiB and 1 GiB that give nothing, a sparse file
of 3 GiB, a 1 GiB export with LF line ends only, 300 and 100,000 distinct
item names.
Checks the output and the converter's peak memory (maximum resident set
size), and prints both.

Usage: huge_inputs.py PATH_TO_TOMREL32_CONVERT [unittest arguments]
Scratch files go to $TOMREL32_HUGE_DIR or the system's temporary folder and
are removed afterwards. Exits 77 (skipped) when there is not enough room.
"""
import csv
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None  # set from the command line
TIME = "/usr/bin/time"
MiB = 1 << 20
GiB = 1 << 30
ROOM_NEEDED = 6 * GiB

FILLER = b"filler line without any colon, ignored by both passes......\r\n"
FILLER_BLOCK = FILLER * (MiB // len(FILLER))


def run_converter(path, *options):
    """Runs the converter on path; returns (exit status, stderr, peak RSS in bytes).
    The peak is measured by /usr/bin/time -v where it is installed, else by wait4."""
    started = time.monotonic()
    command = [BINARY, *options, path]
    report = path + ".time"
    if os.access(TIME, os.X_OK):
        command = [TIME, "-v", "-o", report, *command]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env={**os.environ, "LC_ALL": "C.UTF-8"})
    stderr = process.stderr.read()
    process.stderr.close()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    seconds = time.monotonic() - started
    peak = usage.ru_maxrss * 1024
    if os.path.exists(report):
        with open(report) as f:
            lines = f.read().splitlines()
        os.remove(report)
        peak = max(int(line.split(":")[1]) * 1024 for line in lines if "Maximum resident set size" in line)
    print(f"\n  {os.path.basename(path)}: {os.path.getsize(path):,} bytes in, "
          f"peak RSS {peak / MiB:.1f} MiB, {seconds:.1f} s", flush=True)
    return process.returncode, stderr.decode("utf-8", "replace"), peak


def read_csv(path):
    with open(path, newline="", encoding="latin-1") as f:
        return list(csv.reader(f, strict=True))


class Writer:
    """Writes a view text sequentially, knowing the offset of every byte."""

    def __init__(self, f):
        self.f = f
        self.offset = 0

    def write(self, data):
        self.f.write(data)
        self.offset += len(data)

    def filler_until(self, target):
        while target - self.offset >= len(FILLER_BLOCK):
            self.write(FILLER_BLOCK)
        while target - self.offset >= len(FILLER):
            self.write(FILLER)
        rest = target - self.offset
        # A lone CR is a line break of its own; anything longer ends in CR LF.
        self.write(b"\r" if rest == 1 else b"x" * (rest - 2) + b"\r\n" if rest else b"")


class HugeInputs(unittest.TestCase):
    def setUp(self):
        base = os.environ.get("TOMREL32_HUGE_DIR") or tempfile.gettempdir()
        self.dir = tempfile.mkdtemp(prefix="tomrel32-huge-", dir=base)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_over_4_gib_with_records_across_the_32_bit_offsets(self):
        # Documents whose "No" line straddles 2^31 and 2^32 (both also fill
        # boundaries of the reader's buffer), and one at the very end.
        marks = [0, (1 << 31) - 3, (1 << 32) - 3, (1 << 32) + 300 * MiB + 1]
        view = self.path("big.txt")
        with open(view, "wb") as f:
            out = Writer(f)
            for number, where in enumerate(marks):
                out.filler_until(where)
                out.write(b"No: %d\r\nAt: offset %d\r\n\x0c\r\n" % (number, where))
            out.filler_until(out.offset + 7 * MiB + 5)
            out.write(b"No: 99\r\nAt: last\r\n\x0c")  # the last line needs no break
        self.assertGreater(os.path.getsize(view), 4 * GiB)
        status, _, peak = run_converter(view, "--yes")
        self.assertEqual(status, 0)
        rows = read_csv(self.path("big.CSV"))
        expected = [["No", "At"]] + [[str(n), f"offset {w}"] for n, w in enumerate(marks)] + [["99", "last"]]
        self.assertEqual(rows, expected)
        self.assertLess(peak, 64 * MiB)

    def test_single_line_of_1_gib(self):
        # One value of 1 GiB with a '"' in every 64 bytes, doubled in the output.
        piece = b"x" * 31 + b'"' + b"y" * 32
        pieces = GiB // len(piece)
        view = self.path("line.txt")
        with open(view, "wb") as f:
            f.write(b"Big: ")
            block = piece * (MiB // len(piece))
            for _ in range(pieces // (MiB // len(piece))):
                f.write(block)
            f.write(b"\r\nAfter: 2\r\n\x0c\r\n")
        status, _, peak = run_converter(view, "--yes")
        self.assertEqual(status, 0)

        expected = hashlib.sha256(b'"Big","After"\r\n"')
        doubled = (piece.replace(b'"', b'""')) * (MiB // len(piece))
        for _ in range(pieces // (MiB // len(piece))):
            expected.update(doubled)
        expected.update(b'",2\r\n')
        actual = hashlib.sha256()
        with open(self.path("line.CSV"), "rb") as f:
            for chunk in iter(lambda: f.read(MiB), b""):
                actual.update(chunk)
        self.assertEqual(actual.hexdigest(), expected.hexdigest())
        # The line is held once: its value's written form is made in place.
        written = pieces * len(piece) * 65 // 64
        self.assertLess(peak, written + 64 * MiB)

    def test_name_of_1_gib(self):
        # A name kept for the header is held once, in either rule: in the room
        # pass 1 read it into, which the item table keeps.
        view = self.write_parts("name.txt", (b"n", GiB), b": 1\r\n\x0c\r\n")
        for join in ([], ["--join-wrapped"]):
            with self.subTest(join=join):
                status, _, peak = run_converter(view, "--yes", *join)
                self.assertEqual(status, 0)
                with open(self.path("name.CSV"), "rb") as f:
                    self.assertEqual(f.read(MiB), b'"' + b"n" * (MiB - 1))
                    f.seek(1 + GiB - (MiB - 1))
                    self.assertEqual(f.read(), b"n" * (MiB - 1) + b'"\r\n1\r\n')
                self.assertLess(peak, GiB + 64 * MiB)

    def write_repeated(self, name, block, size):
        view = self.path(name)
        with open(view, "wb") as f:
            chunk = block * (MiB // len(block))
            for _ in range(size // len(chunk)):
                f.write(chunk)
        return view

    def test_1_gib_of_values_given_again_without_a_separator_line(self):
        view = self.write_repeated("again.txt", b"A: 1234567890\r\n", GiB)
        status, _, peak = run_converter(view, "--yes")
        self.assertEqual(status, 0)
        with open(self.path("again.CSV"), "rb") as f:
            self.assertEqual(f.read(), b'"A"\r\n')
        self.assertLess(peak, 64 * MiB)

    def write_parts(self, name, *parts):
        """Writes a view text from parts: bytes, or (block, size) for size
        bytes of block repeated, written a mebibyte at a time."""
        view = self.path(name)
        with open(view, "wb") as f:
            for part in parts:
                if isinstance(part, bytes):
                    f.write(part)
                    continue
                block, size = part
                chunk = block * (MiB // len(block))
                for _ in range(size // len(chunk)):
                    f.write(chunk)
                f.write(chunk[:size % len(chunk)])
        return view

    def convert_within_64_mib(self, view, expected):
        status, _, peak = run_converter(view, "--yes")
        self.assertEqual(status, 0)
        with open(view[:-len(".txt")] + ".CSV", "rb") as f:
            self.assertEqual(f.read(), expected)
        self.assertLess(peak, 64 * MiB)

    def test_lines_that_give_nothing_cost_no_memory(self):
        # Neither pass needs anything of a line without ':', of a blank
        # value, or of the trimmed bytes before a value.
        trimmed_bytes = bytes(b for b in range(0x21) if b not in (0x0D, 0x1A))  # no CR, no Ctrl-Z
        cases = [
            ("colonless.txt", [b"A: 1\r\n", (b"x", 700 * MiB), b"\r\n", (b"y", 700 * MiB), b"\r\n\x0c\r\n"],
             b'"A"\r\n1\r\n'),
            ("blank.txt", [b"A: 1\r\nB:", (b" ", GiB), b"\r\n\x0c\r\n"], b'"A","B"\r\n1,\r\n'),
            ("trimmed.txt", [b"A:", (trimmed_bytes, GiB), b"v\r\n\x0c\r\n"], b'"A"\r\n"v"\r\n'),
        ]
        for name, parts, expected in cases:
            with self.subTest(name):
                view = self.write_parts(name, *parts)
                self.convert_within_64_mib(view, expected)
                os.remove(view)

    def test_sparse_file_of_3_gib(self):
        view = self.path("sparse.img")
        with open(view, "wb") as f:
            f.truncate(3 * GiB)
        status, _, peak = run_converter(view, "--yes")
        self.assertEqual(status, 1)  # no data
        self.assertEqual(os.path.getsize(self.path("sparse.CSV")), 0)
        self.assertLess(peak, 64 * MiB)

    def test_lf_only_export_of_1_gib(self):
        # Without CR the whole file is one line: item A, and its value the rest.
        view = self.write_repeated("lf.txt", b"A: 1\nB: some text\n\x0c\n", GiB)
        status, _, peak = run_converter(view, "--yes")
        self.assertEqual(status, 0)
        with open(self.path("lf.CSV"), "rb") as f:
            self.assertEqual(f.read(), b'"A"\r\n')
        self.assertLess(peak, os.path.getsize(view) + 64 * MiB)

    def many_names(self, name, documents, names_per_document):
        view = self.path(name)
        with open(view, "wb") as f:
            for d in range(documents):
                lines = [b"Name%06d: %d\r\n" % (d * names_per_document + i, d) for i in range(names_per_document)]
                f.write(b"".join(lines) + b"\x0c\r\n")
        return view

    def check_first_256(self, csv_path, documents, names_per_document):
        rows = read_csv(csv_path)
        self.assertEqual(rows[0], ["Name%06d" % i for i in range(256)])
        self.assertEqual(len(rows), documents + 1)
        for d, row in enumerate(rows[1:]):
            self.assertEqual(len(row), 256)
            first = d * names_per_document
            self.assertEqual(row, [str(d) if first <= i < first + names_per_document else "" for i in range(256)])

    def test_300_distinct_names(self):
        view = self.many_names("n300.txt", 1, 300)
        status, stderr, _ = run_converter(view)  # the question is declined
        self.assertEqual(status, 3)
        self.assertEqual(os.path.getsize(self.path("n300.CSV")), 0)
        status, stderr, _ = run_converter(view, "--yes")
        self.assertEqual(status, 0)
        self.assertEqual(stderr.count("項目名が２５６個を超えています"), 1)
        self.check_first_256(self.path("n300.CSV"), 1, 300)

    def test_100000_distinct_names(self):
        view = self.many_names("n100000.txt", 1000, 100)
        status, stderr, peak = run_converter(view, "--yes")
        self.assertEqual(status, 0)
        self.assertEqual(stderr.count("項目名が２５６個を超えています"), 1)
        self.check_first_256(self.path("n100000.CSV"), 1000, 100)
        self.assertLess(peak, 64 * MiB)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    base = os.environ.get("TOMREL32_HUGE_DIR") or tempfile.gettempdir()
    if shutil.disk_usage(base).free < ROOM_NEEDED:
        print(f"skipped: less than {ROOM_NEEDED // GiB} GiB free in {base}")
        sys.exit(77)
    unittest.main(verbosity=2)
