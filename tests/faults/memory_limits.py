#!/usr/bin/env python3
"""tomrel32-convert under a lowered address-space limit (ulimit -v): inputs
that need no memory for what they cannot write (lines without ':', blank
values, NUL bytes) convert within it, and a value larger than the limit ends
as a file error, never as an abort.

Usage: memory_limits.py PATH_TO_TOMREL32_CONVERT [unittest arguments]
Skipped (exit 77) for a sanitizer build, whose shadow memory does not fit
under any such limit.
"""
import os
import resource
import subprocess
import sys
import tempfile
import unittest

BINARY = None  # set from the command line
MiB = 1 << 20
LIMIT = 256 * MiB


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def run_limited(*args):
    return subprocess.run([BINARY, "--yes", *args], capture_output=True, preexec_fn=limit_address_space,
                          env={**os.environ, "LC_ALL": "C.UTF-8"}, timeout=300)


class UnderAnAddressSpaceLimit(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.input = os.path.join(self.dir.name, "view.txt")
        self.output = os.path.join(self.dir.name, "view.CSV")

    def tearDown(self):
        self.dir.cleanup()

    def write_input(self, *parts):
        with open(self.input, "wb") as f:
            for part in parts:
                f.write(part)

    def test_lines_of_nul_bytes_stream_past(self):
        # A sparse file reads as NUL bytes: one line twice the limit.
        self.write_input(b"A: 1\r\n\f\r\n")
        os.truncate(self.input, 2 * LIMIT)
        with open(self.input, "ab") as f:
            f.write(b"\r\nB: 2\r\n\f\r\n")
        result = run_limited(self.input)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            self.assertEqual(f.read(), b'"A","B"\r\n1,\r\n,2\r\n')

    def test_lines_without_colon_and_blank_values_stream_past(self):
        # Each of them larger than the limit, written a mebibyte at a time.
        with open(self.input, "wb") as f:
            f.write(b"A: 1\r\n")
            for block in (b"x", b"y", b" "):
                if block == b" ":
                    f.write(b"B:")
                for _ in range(LIMIT // MiB + 16):
                    f.write(block * MiB)
                f.write(b"\r\n")
            f.write(b"\f\r\n")
        result = run_limited(self.input)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            self.assertEqual(f.read(), b'"A","B"\r\n1,\r\n')

    def write_blocks(self, f, block, size=LIMIT + 16 * MiB):
        """size bytes of a block repeated, a mebibyte at a time."""
        piece = block * (MiB // len(block))
        for _ in range(size // len(piece)):
            f.write(piece)

    def convert_joined(self):
        result = run_limited("--join-wrapped", self.input)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, "rb") as f:
            return f.read()

    def test_joined_lines_that_add_nothing_stream_past(self):
        # Text before the first item, a separator line's tail, a value of
        # spaces, and blank lines after a value: each larger than the limit.
        with open(self.input, "wb") as f:
            self.write_blocks(f, b"x")
            f.write(b"\r\nA: 1\r\n\f")
            self.write_blocks(f, b"y")
            f.write(b"\r\nB:")
            self.write_blocks(f, b" ")
            f.write(b"\r\nA: x\r\n")
            self.write_blocks(f, b" " * 62 + b"\r\n")
            f.write(b"\f\r\n")
        self.assertEqual(self.convert_joined(), b'"A","B"\r\n1,\r\n"x",\r\n')

    def test_joined_nul_bytes_stream_past(self):
        self.write_input(b"A: x\r\n")
        os.truncate(self.input, 2 * LIMIT)
        with open(self.input, "ab") as f:
            f.write(b"\r\n\f\r\n")
        self.assertEqual(self.convert_joined(), b'"A"\r\n"x"\r\n')

    def test_joined_text_held_once(self):
        # A line of half the limit, with no space to tell it from a name
        # before its end: it streams past once and is read again.
        with open(self.input, "wb") as f:
            f.write(b"Body: x\r\n")
            self.write_blocks(f, b"t", LIMIT // 2)
            f.write(b"\r\n\f\r\n")
        output = self.convert_joined()
        self.assertEqual(len(output), len(b'"Body"\r\n"x\r\n') + LIMIT // 2 + len(b'"\r\n'))
        self.assertTrue(output.endswith(b"ttt\"\r\n"))

    def test_name_past_the_item_limit_streams_past(self):
        names = b"".join(b"N%d: %d\r\n" % (i, i) for i in range(256))
        for join in ([], ["--join-wrapped"]):
            with open(self.input, "wb") as f:
                f.write(names)
                self.write_blocks(f, b"n")
                f.write(b": v\r\n\f\r\n")
            result = run_limited(*join, self.input)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(self.output, "rb") as f:
                self.assertTrue(f.read().endswith(b",254,255\r\n"))

    def test_long_name_held_once(self):
        # Half the limit: the item table keeps the room pass 1 read it into.
        with open(self.input, "wb") as f:
            self.write_blocks(f, b"n", LIMIT // 2)
            f.write(b": 1\r\n\f\r\n")
        for join in ([], ["--join-wrapped"]):
            result = run_limited(*join, self.input)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(os.path.getsize(self.output), LIMIT // 2 + len(b'""\r\n1\r\n'))

    def test_long_name_of_a_later_chunk_held_once_at_most(self):
        # Half the limit, after the first chunk's names: read once by the
        # chunk that holds it, whether the table keeps it (255 names before
        # it) or it is one too many (256).
        filler = b"".join(b"x" * MiB + b"\r\n" for _ in range(5))
        for count in (255, 256):
            names = b"".join(b"N%d: %d\r\n" % (i, i) for i in range(count))
            for join in ([], ["--join-wrapped"]):
                with self.subTest(names=count, join=join):
                    with open(self.input, "wb") as f:
                        f.write(names + b"\f\r\n" + filler + b"\f\r\n")
                        self.write_blocks(f, b"n", LIMIT // 2)
                        f.write(b": v\r\n\f\r\n")
                    result = run_limited(*join, self.input)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    with open(self.output, "rb") as f:
                        header = f.readline()
                        records = f.read()
                    self.assertEqual(len(header) > LIMIT // 2, count == 255)
                    # The filler's document and the long name's: empty, or
                    # the long name's value last.
                    last = b'"v"' if count == 255 else b""
                    self.assertTrue(records.endswith((b"," * 255 + b"\r\n") + b"," * 255 + last + b"\r\n"))

    def test_long_name_part_only_in_pass_one(self):
        # Pass 1 needs the name alone; the value, half the limit, is held
        # once in pass 2.
        value = b"x" * (LIMIT // 2)
        self.write_input(b"A: ", value, b"\r\n\f\r\n")
        result = run_limited(self.input)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(self.output), len(b'"A"\r\n') + len(value) + 4)

    def test_value_beyond_the_limit_is_an_out_of_memory_error(self):
        self.write_input(b"A: 1\r\n\f\r\nA: ", b"y" * (LIMIT + 16 * MiB), b"\r\n\f\r\n")
        result = run_limited(self.input)
        self.assertEqual(result.returncode, 4, result.stderr)
        self.assertEqual(result.stderr.decode(), f"tomrel32-convert: {self.input}: メモリが足りません.\n")
        # Closed like after any file error: what was written before stays.
        self.assertTrue(os.path.exists(self.output))
        with open(self.input, "rb") as f:
            self.assertEqual(f.read(10), b"A: 1\r\n\f\r\nA")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    if os.environ.get("TOMREL32_SANITIZED"):
        print("skipped: a sanitizer build cannot run under an address-space limit")
        sys.exit(77)
    unittest.main(verbosity=2)
