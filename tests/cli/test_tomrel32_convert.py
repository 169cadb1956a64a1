#!/usr/bin/env python3
"""Runs the real tomrel32-convert binary over a table of named cases and checks
its exit status, its messages and the bytes of the files it leaves behind.

Usage: test_tomrel32_convert.py PATH_TO_TOMREL32_CONVERT
"""
import dataclasses
import os
import subprocess
import sys
import tempfile
import unittest

BINARY = None  # set from the command line

VIEW = b"A: 1\r\nB: x\r\n\x0c\r\nB: y\r\n\x0c\r\n"
VIEW_CSV = b'"A","B"\r\n1,"x"\r\n,"y"\r\n'
COMPLETED_2 = "処理済件数：2件\n処理が終了しました\n"
EXISTS = "出力ファイル：{}\n上記のファイルは既に存在します。\n"
LIMIT_QUESTION = ("項目数が最大の２５６を越えました｡\n"
                  "最大を超えた項目は出力しません。\n"
                  "このまま処理を続けますか？\n")

# 257 distinct names in one document: one more than the item table holds.
MANY_NAMES = b"".join(b"N%d: %d\r\n" % (i, i) for i in range(257)) + b"\x0c\r\n"
FIRST_256_CSV = (b",".join(b'"N%d"' % i for i in range(256)) + b"\r\n"
                 + b",".join(b"%d" % i for i in range(256)) + b"\r\n")

USAGE_ERROR = "usage"  # stderr names the program and shows the usage


@dataclasses.dataclass
class Case:
    name: str
    args: list
    files: dict  # files (or folders, value None) made before the run
    status: int
    stderr: str = ""  # exact, or USAGE_ERROR
    stdout: str = ""  # exact, or a prefix when it ends in "..."
    after: dict = dataclasses.field(default_factory=dict)  # path -> bytes; None: must not exist
    locale: str = "C.UTF-8"


CASES = [
    Case("completed", ["view.txt"], {"view.txt": VIEW}, 0, COMPLETED_2,
         after={"view.CSV": VIEW_CSV, "view.txt": VIEW}),
    Case("input in a folder writes beside it", ["sub/view.txt"], {"sub/view.txt": VIEW}, 0,
         COMPLETED_2, after={"sub/view.CSV": VIEW_CSV, "view.CSV": None}),
    Case("no data", ["view.txt"], {"view.txt": b"no colon here\r\n"}, 1,
         "データが１件もありません\n", after={"view.CSV": b""}),
    Case("existing output without --yes", ["view.txt"], {"view.txt": VIEW, "view.CSV": b"old"}, 3,
         EXISTS.format("view.CSV"), after={"view.CSV": b"old"}),
    Case("existing output with --yes", ["--yes", "view.txt"],
         {"view.txt": VIEW, "view.CSV": b"old"}, 0, COMPLETED_2, after={"view.CSV": VIEW_CSV}),
    Case("input that is its own output is asked about", ["view.CSV"], {"view.CSV": VIEW}, 3,
         EXISTS.format("view.CSV"), after={"view.CSV": VIEW}),
    Case("input that is its own output with --yes", ["--yes", "view.CSV"], {"view.CSV": VIEW}, 4,
         "I/O エラー (32)\n", after={"view.CSV": VIEW}),
    Case("folder named like the output is not asked about", ["view.txt"],
         {"view.txt": VIEW, "view.CSV": None}, 4, None),
    Case("--output", ["--output", "out.csv", "view.txt"], {"view.txt": VIEW}, 0, COMPLETED_2,
         after={"out.csv": VIEW_CSV, "view.CSV": None}),
    Case("--output=FILE", ["view.txt", "--output=o/out.csv"], {"view.txt": VIEW, "o": None}, 0,
         COMPLETED_2, after={"o/out.csv": VIEW_CSV}),
    Case("existing --output without --yes", ["--output", "out.csv", "view.txt"],
         {"view.txt": VIEW, "out.csv": b"old"}, 3, EXISTS.format("out.csv"),
         after={"out.csv": b"old"}),
    Case("-- ends options", ["--", "--yes"], {"--yes": VIEW}, 0, COMPLETED_2,
         after={"--yes.CSV": VIEW_CSV}),
    Case("missing input", ["nope.txt"], {}, 4, "ファイルが見つかりません.\n",
         after={"nope.CSV": None}),
    Case("item limit without --yes", ["many.txt"], {"many.txt": MANY_NAMES}, 3, LIMIT_QUESTION,
         after={"many.CSV": b""}),
    Case("item limit with --yes", ["--yes", "many.txt"], {"many.txt": MANY_NAMES}, 0,
         LIMIT_QUESTION + "処理済件数：1件\n処理が終了しました\n",
         after={"many.CSV": FIRST_256_CSV}),
    Case("no arguments", [], {}, 2, USAGE_ERROR),
    Case("two inputs", ["a.txt", "b.txt"], {"a.txt": VIEW, "b.txt": VIEW}, 2, USAGE_ERROR,
         after={"a.CSV": None, "b.CSV": None}),
    Case("unknown option", ["--force", "view.txt"], {"view.txt": VIEW}, 2, USAGE_ERROR,
         after={"view.CSV": None}),
    Case("--output without FILE", ["view.txt", "--output"], {"view.txt": VIEW}, 2, USAGE_ERROR,
         after={"view.CSV": None}),
    Case("--help", ["--help", "view.txt"], {"view.txt": VIEW}, 0,
         stdout="Usage: tomrel32-convert [--yes] [--output FILE] INPUT\n...",
         after={"view.CSV": None}),
    Case("--version", ["--version"], {}, 0, stdout="tomrel32-convert 1.1.0.0\n"),
]


def make_files(folder, files):
    for path, content in files.items():
        full = os.path.join(folder, path)
        if content is None:
            os.makedirs(full, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content)


def run_binary(folder, args, locale):
    """Runs the binary in folder with a standard input that never ends: a
    program that waited for an answer there would time out."""
    env = dict(os.environ, LC_ALL=locale)
    stdin_read, stdin_write = os.pipe()
    try:
        return subprocess.run([BINARY, *args], cwd=folder, env=env, stdin=stdin_read,
                              capture_output=True, timeout=30)
    finally:
        os.close(stdin_read)
        os.close(stdin_write)


class TomRel32Convert(unittest.TestCase):
    def test_cases(self):
        for case in CASES:
            with self.subTest(case.name), tempfile.TemporaryDirectory() as folder:
                make_files(folder, case.files)
                result = run_binary(folder, case.args, case.locale)
                self.assertEqual(result.returncode, case.status)
                self.check_stderr(result.stderr.decode(), case.stderr)
                self.check_stdout(result.stdout.decode(), case.stdout)
                self.check_files(folder, case.after)

    def test_messages_follow_a_non_utf8_locale(self):
        with tempfile.TemporaryDirectory() as folder:
            make_files(folder, {"表.txt": VIEW, "表.CSV": b"old"})
            result = run_binary(folder, ["表.txt"], "C")
            self.assertEqual(result.returncode, 3)
            first_line, second_line = result.stderr.split(b"\n")[:2]
            # The file name keeps its bytes; the Japanese text becomes ASCII.
            self.assertTrue(first_line.endswith("表.CSV".encode()))
            self.assertTrue(first_line[:-len("表.CSV".encode())].isascii())
            self.assertTrue(second_line.isascii() and second_line)

    def check_stderr(self, stderr, expected):
        if expected is None:
            self.assertNotIn("既に存在", stderr)
            self.assertTrue(stderr.endswith(".\n"), stderr)  # one error box text
        elif expected == USAGE_ERROR:
            self.assertTrue(stderr.startswith("tomrel32-convert: "), stderr)
            self.assertIn("Usage: tomrel32-convert", stderr)
        else:
            self.assertEqual(stderr, expected)

    def check_stdout(self, stdout, expected):
        if expected.endswith("..."):
            self.assertTrue(stdout.startswith(expected[:-3]), stdout)
        else:
            self.assertEqual(stdout, expected)

    def check_files(self, folder, after):
        for path, content in after.items():
            full = os.path.join(folder, path)
            if content is None:
                self.assertFalse(os.path.isfile(full), path)
                continue
            with open(full, "rb") as f:
                self.assertEqual(f.read(), content, path)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
