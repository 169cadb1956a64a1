#!/usr/bin/env python3
"""Read-back check: runs tomrel32-convert over a table of view texts (named
cases, the fuzzing seed corpus and generated inputs), writes the CSV files
into a temporary folder and reads every one back with Python's csv module and
with a small tokenizer of this file's own. Both readers must agree with a
model of the view text written here from the file format's rules: the header
names, one record per separator line, item_count fields in every record, the
values, and which values are bare (numbers without a NUL byte) or quoted.

Usage: readback_check.py [EMULATOR...] PATH_TO_TOMREL32_CONVERT SEED_CORPUS_FOLDER
(an emulator such as wine runs a program built for another system)
"""
import csv
import os
import random
import subprocess
import sys
import tempfile
import unittest

COMMAND = None  # the emulator, if any, and the program; set from the command line
SEEDS = None

# --- The model of a view text.

def trim(text):
    start, end = 0, len(text)
    while start < end and text[start] <= 0x20:
        start += 1
    while end > start and text[end - 1] <= 0x20:
        end -= 1
    return text[start:end]


def lines_of(text):
    text = text.split(b"\x1a", 1)[0]
    lines, start, i = [], 0, 0
    while i < len(text):
        if text[i] == 0x0D:
            lines.append(text[start:i])
            if text[i + 1:i + 2] == b"\n":
                i += 1
            start = i + 1
        i += 1
    if start < len(text):
        lines.append(text[start:])
    return lines


def item_colon(line):
    colon = line.find(b":")
    nul = line.find(b"\0")
    return -1 if nul != -1 and nul < colon else colon


def model(text):
    """(names, records), each record a list of values or None; names None for no data."""
    lines = lines_of(text)
    names = []
    for line in lines:
        colon = item_colon(line)
        if colon < 0:
            continue
        name = trim(line[:colon])
        if name in names:
            continue
        if len(names) == 256:
            break  # the limit question, answered OK
        names.append(name)
    if not names:
        return None, []
    records, document = [], [None] * len(names)
    for line in lines:
        if line[:1] == b"\x0c":
            records.append(document)
            document = [None] * len(names)
            continue
        colon = item_colon(line)
        if colon < 0:
            continue
        value = trim(line[colon + 1:])
        name = trim(line[:colon])
        if value and name in names:
            document[names.index(name)] = value
    return names, records


LARGEST_EXTENDED = (2**64 - 1) * 2**16320


def is_numeric(value):
    """The floating-point grammar with '.' as separator, overflow past the largest 80-bit value."""
    text = value.split(b"\0", 1)[0].decode("latin-1")
    i = 0
    def at(k):
        return text[k] if k < len(text) else ""
    while at(i) == " ":
        i += 1
    if at(i) in ("+", "-"):
        i += 1
    start = i
    while at(i).isascii() and at(i).isdigit():
        i += 1
    integer = text[start:i]
    fraction, point = "", False
    if at(i) == ".":
        point = True
        i += 1
        start = i
        while at(i).isascii() and at(i).isdigit():
            i += 1
        fraction = text[start:i]
    if not integer and not point:
        return False
    exponent = 0
    if at(i) in ("e", "E"):
        i += 1
        negative = at(i) == "-"
        if at(i) in ("+", "-"):
            i += 1
        while exponent < 500 and at(i).isascii() and at(i).isdigit():
            exponent = exponent * 10 + int(at(i))
            i += 1
        exponent = -exponent if negative else exponent
    while at(i) == " ":
        i += 1
    if i != len(text):
        return False
    digits = int(integer + fraction or "0")
    scale = exponent - len(fraction)
    if scale >= 0:
        return digits * 10**scale <= LARGEST_EXTENDED
    return digits <= LARGEST_EXTENDED * 10**-scale


# --- A tokenizer of its own, for what the csv module does not tell: quoting.

def tokenize(data):
    """Rows of (bytes, quoted) fields; raises ValueError on malformed CSV."""
    rows, i = [], 0
    while i < len(data):
        row = []
        while True:
            if data[i:i + 1] == b'"':
                field, i = bytearray(), i + 1
                while True:
                    if i >= len(data):
                        raise ValueError("unterminated quoted field")
                    if data[i:i + 2] == b'""':
                        field += b'"'
                        i += 2
                    elif data[i:i + 1] == b'"':
                        i += 1
                        break
                    else:
                        field.append(data[i])
                        i += 1
                row.append((bytes(field), True))
            else:
                end = i
                while end < len(data) and data[end] not in b",\r":
                    if data[end] == ord('"'):
                        raise ValueError("quote inside a bare field")
                    end += 1
                row.append((data[i:end], False))
                i = end
            if data[i:i + 1] == b",":
                i += 1
                continue
            if data[i:i + 2] != b"\r\n":
                raise ValueError(f"no CR LF at {i}")
            i += 2
            break
        rows.append(row)
    return rows


# --- The inputs.

NAMED = {
    "two documents": b"A: 1\r\nB: x\r\n\x0c\r\nB: y\r\n\x0c\r\n",
    "separator first and doubled": b"\x0c\r\nA: 1\r\n\x0c\r\n\x0c\r\n",
    "single item, empty record": b"A: 1\r\n\x0c\r\n\x0c\r\n",
    "items after last separator": b"A: 1\r\n\x0c\r\nA: 2\r\n",
    "names without values": b"A:\r\nB:   \r\nC: 3\r\n\x0c\r\n",
    "empty name": b":v\r\n\x0c\r\n",
    "quotes and commas": b'Q: say "hi", ""\r\nC: 1,200\r\nN"a,m"e: ,\r\n\x0c\r\n',
    "time value": b"Time: 10:30\r\n\x0c\r\n",
    "numbers": b"a: 12\r\nb: -0.5\r\nc: 1e3\r\nd: .\r\ne: 1e\r\nf: 1e5000\r\ng: 1e4999\r\nh: -.e+\r\n\x0c\r\n",
    "lone LF inside value": b"A: x\ny\r\nB: \"\n\"\r\n\x0c\r\n",
    "NUL bytes": b"A\x00:1\r\nB: 1\x00,2\"\r\nC: 7\x00\r\n\x0c\r\n",
    "Ctrl-Z": b"A: 1\r\n\x0c\r\nB: 2\x1a\r\n\x0c\r\n",
    "Shift-JIS": "件名: 表示\r\n値: －１\r\n\x0c\r\n".encode("cp932"),
    "257 names": b"".join(b"N%d: %d\r\n" % (i, i) for i in range(257)) + b"\x0c\r\nN256: x\r\n\x0c\r\n",
}

ALPHABET = [b"A", b"B", b"c", b" ", b"\t", b":", b'"', b",", b"\r", b"\n", b"\r\n", b"\x0c", b"\x00",
            b"1", b"2", b".", b"e", b"-", b"+", b"\x95\x5c", b"\x1a"]


def generated(seed):
    rng = random.Random(seed)
    weights = [6, 4, 3, 4, 1, 5, 3, 3, 1, 1, 6, 3, 1, 4, 3, 2, 2, 1, 1, 1, 0.05]
    return b"".join(rng.choices(ALPHABET, weights, k=rng.randint(0, 120)))


def under_emulator():
    return len(COMMAND) > 1


GENERATED = 300
# Under an emulator each run starts a program under wine, which costs more
# than the check: there every tenth generated input is read back, beside the
# named ones and the seeds. The native builds read back all of them; what the
# run under wine adds is the program built for the other system.
GENERATED_STEP_UNDER_EMULATOR = 10


def all_inputs():
    inputs = dict(NAMED)
    for name in sorted(os.listdir(SEEDS)):
        with open(os.path.join(SEEDS, name), "rb") as f:
            inputs[f"seed {name}"] = f.read()[1:]  # the fuzzer's first byte holds its options
    step = GENERATED_STEP_UNDER_EMULATOR if under_emulator() else 1
    for seed in range(0, GENERATED, step):
        inputs[f"generated {seed}"] = generated(seed)
    return inputs


def outcome(run):
    return f"exit status {run.returncode}, stdout {run.stdout[:300]!r}, stderr {run.stderr[:300]!r}"


def convert(view, output):
    """Every input gets a CSV, if only an empty one. Under load an emulator
    now and then fails to start a program at all: of some three hundred runs
    here, a run that left no CSV is tried once more, so that one failed start
    does not fail the table. A converter that fails leaves no CSV twice."""
    for _ in range(2 if under_emulator() else 1):
        run = subprocess.run([*COMMAND, "--yes", view], capture_output=True,
                             env={**os.environ, "LC_ALL": "C.UTF-8"})
        if os.path.exists(output):
            break
        print(f"{view}: no CSV, {outcome(run)}", file=sys.stderr)
    return run


class ReadBack(unittest.TestCase):
    def test_every_csv_reads_back_as_the_model_says(self):
        with tempfile.TemporaryDirectory(prefix="tomrel32-readback-") as folder:
            for number, (label, text) in enumerate(all_inputs().items()):
                with self.subTest(label):
                    self.check(folder, number, text)

    def check(self, folder, number, text):
        view = os.path.join(folder, f"case{number}.txt")
        with open(view, "wb") as f:
            f.write(text)
        output = os.path.join(folder, f"case{number}.CSV")
        run = convert(view, output)
        names, records = model(text)
        self.assertTrue(os.path.exists(output), f"no CSV: {outcome(run)}")
        with open(output, "rb") as f:
            data = f.read()
        if names is None:
            self.assertEqual(run.returncode, 1)
            self.assertEqual(data, b"")
            return
        self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace"))

        with open(output, newline="", encoding="latin-1") as f:
            # The csv module gives an empty line as no fields: with one item, it
            # is a record whose only value is missing.
            parsed = [[field.encode("latin-1") for field in row] or [b""] for row in csv.reader(f, strict=True)]
        tokens = tokenize(data)
        expected = [names] + [[value or b"" for value in record] for record in records]
        self.assertEqual(parsed, expected)
        self.assertEqual([[field for field, _ in row] for row in tokens], expected)
        self.assertTrue(all(quoted for _, quoted in tokens[0]), "names are always quoted")
        for record, row in zip(records, tokens[1:]):
            for value, (_, quoted) in zip(record, row):
                bare = value is not None and b"\0" not in value and b"," not in value and is_numeric(value)
                self.assertEqual(quoted, value is not None and not bare, value)


if __name__ == "__main__":
    SEEDS = os.path.abspath(sys.argv.pop())
    COMMAND = [*sys.argv[1:-1], os.path.abspath(sys.argv[-1])]
    del sys.argv[1:]
    unittest.main(verbosity=2)
