#!/usr/bin/env python3
"""Runs tomrel32-convert.exe under an emulator (wine) as on Japanese Windows
(ANSI code page 932) over a table of named cases, and checks its exit status,
its messages (in code page 932 on a pipe) and the files it leaves behind,
names outside the code page among them.

Usage: test_tomrel32_convert_windows.py LOCALE_FOLDER EMULATOR... EXE

LOCALE_FOLDER holds a built ja_JP.UTF-8 locale: wine takes the ANSI code page
from it, and the Linux names of the files it makes.
"""
import dataclasses
import os
import pty
import subprocess
import sys
import tempfile
import unittest

COMMAND = None  # emulator and program, set from the command line
LOCALES = None

VIEW = b"A: 1\r\nB: x\r\n\x0c\r\nB: y\r\n\x0c\r\n"
VIEW_CSV = b'"A","B"\r\n1,"x"\r\n,"y"\r\n'

P = "tomrel32-convert: "
WRITTEN = P + "{}: {}件を書き出しました"
EXISTS = P + "{}: 出力ファイルが既にあります。何も書き出していません（--yes で上書きします）"
NOT_FOUND = P + "{}: ファイルが見つかりません."
NO_DATA = P + "{}: データが１件もありません"
DISK_FULL = P + "{}: ディスクがいっぱいです."
# The other file beside a name outside code page 932, which its best fit in
# the code page would name.
OTHER = b"Z: other\r\n\x0c\r\n"


@dataclasses.dataclass
class Case:
    name: str
    args: list
    files: dict  # name -> bytes, or None for a folder
    status: int
    stderr: str = None  # the exact lines, when given
    stdout_start: str = ""
    after: dict = dataclasses.field(default_factory=dict)  # name -> bytes; None: not there


CASES = [
    Case("completed", ["view.txt"], {"view.txt": VIEW}, 0, WRITTEN.format("view.CSV", 2),
         after={"view.CSV": VIEW_CSV, "view.txt": VIEW}),
    Case("no data", ["view.txt"], {"view.txt": b"no colon\r\n"}, 1, NO_DATA.format("view.txt"),
         after={"view.CSV": b""}),
    Case("existing output without --yes is kept", ["view.txt"],
         {"view.txt": VIEW, "view.CSV": b"old"}, 3, EXISTS.format("view.CSV"),
         after={"view.CSV": b"old"}),
    Case("existing output with --yes", ["--yes", "view.txt"], {"view.txt": VIEW, "view.CSV": b"old"},
         0, after={"view.CSV": VIEW_CSV}),
    # view.csv and the view.CSV derived from it are one file on Windows.
    Case("input that is its own output by letter case", ["--yes", "view.csv"], {"view.csv": VIEW}, 4,
         P + "view.CSV: I/O エラー (32)", after={"view.csv": VIEW}),
    Case("missing input", ["nope.txt"], {}, 4, NOT_FOUND.format("nope.txt"), after={"nope.CSV": None}),
    # '/' separates folders on Windows too: the extension is the name's, not the folder's.
    Case("slash as a folder separator", ["sub.d/view"], {"sub.d": None, "sub.d/view": VIEW}, 0,
         WRITTEN.format("sub.d\\view.CSV", 2), after={"sub.d/view.CSV": VIEW_CSV, "sub.CSV": None}),
    Case("name in code page 932", ["ビュー.txt"], {"ビュー.txt": VIEW}, 0,
         WRITTEN.format("ビュー.CSV", 2), after={"ビュー.CSV": VIEW_CSV}),
    # 'é' and '𠮷' have no character in code page 932: the names are opened as
    # they are, never as the best fit that names the file beside them. A
    # message on a pipe shows '?' for what the code page cannot hold.
    Case("name outside code page 932", ["café.txt"], {"café.txt": VIEW, "cafe.txt": OTHER}, 0,
         WRITTEN.format("caf?.CSV", 2), after={"café.CSV": VIEW_CSV, "cafe.CSV": None, "cafe.txt": OTHER}),
    Case("name beyond 16 bits outside code page 932", ["𠮷野家.txt"], {"𠮷野家.txt": VIEW, "??野家.txt": OTHER},
         0, after={"𠮷野家.CSV": VIEW_CSV, "??野家.CSV": None}),
    Case("output named outside code page 932", ["--output", "𠮷/café.csv", "view.txt"],
         {"view.txt": VIEW, "𠮷": None}, 0, after={"𠮷/café.csv": VIEW_CSV, "view.CSV": None}),
    Case("missing input named outside code page 932", ["café.txt"], {"cafe.txt": OTHER}, 4,
         NOT_FOUND.format("caf?.txt"), after={"café.CSV": None, "cafe.CSV": None}),
    Case("usage error", ["a.txt", "b.txt"], {}, 2),
    Case("help", ["--help"], {}, 0, "", "使い方: tomrel32-convert"),
]


def japanese_windows():
    return {**os.environ, "LC_ALL": "ja_JP.UTF-8", "LOCPATH": LOCALES}


class WindowsCommandLine(unittest.TestCase):
    def run_case(self, case, folder):
        for name, content in case.files.items():
            path = os.path.join(folder, name)
            if content is None:
                os.makedirs(path)
            else:
                with open(path, "wb") as f:
                    f.write(content)
        # Under load wine now and then fails to start a program at all: it
        # exits 1 and says nothing, where the converter always says something.
        for _ in range(2):
            run = subprocess.run([*COMMAND, *case.args], cwd=folder, env=japanese_windows(),
                                 capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
            if run.returncode != 1 or run.stdout or run.stderr:
                break
        return run

    def test_cases(self):
        for case in CASES:
            with self.subTest(case.name), tempfile.TemporaryDirectory() as folder:
                run = self.run_case(case, folder)
                stderr = run.stderr.decode("cp932").replace("\r\n", "\n")
                self.assertEqual(run.returncode, case.status, stderr)
                if case.stderr is not None:
                    self.assertEqual(stderr, case.stderr + "\n" if case.stderr else "")
                self.assertTrue(run.stdout.decode("cp932").startswith(case.stdout_start))
                for name, content in case.after.items():
                    path = os.path.join(folder, name)
                    if content is None:
                        self.assertFalse(os.path.exists(path), name)
                    else:
                        with open(path, "rb") as f:
                            self.assertEqual(f.read(), content, name)

    def test_help_names_the_keys_that_interrupt_a_run(self):
        # Windows has no SIGINT or SIGTERM to end with: it ends a console
        # program on Ctrl+C, Ctrl+Break or the console's closing.
        with tempfile.TemporaryDirectory() as folder:
            run = self.run_case(Case("help", ["--help"], {}, 0), folder)
        help_text = run.stdout.decode("cp932")
        self.assertIn("Ctrl+C、Ctrl+Break またはコンソールを閉じて中断", help_text)
        self.assertNotIn("SIGINT", help_text)

    def test_a_console_shows_every_character(self):
        # Standard error on a terminal is a console to wine, which shows what
        # WriteConsoleW writes in the terminal's UTF-8; bytes of code page
        # 932 written as they are would not read as UTF-8.
        # A name outside the code page shows as itself too. (Wine's console
        # shows a character beyond 16 bits as two replacement characters, one
        # for each half of its pair, so the name keeps to 16 bits.)
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "表café.txt"), "wb") as f:
                f.write(VIEW)
            controller, terminal = pty.openpty()
            try:
                run = subprocess.run([*COMMAND, "表café.txt"], cwd=folder, env=japanese_windows(),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=terminal, timeout=60)
                os.close(terminal)
                shown = b""
                while True:
                    try:
                        chunk = os.read(controller, 4096)
                    except OSError:  # the terminal's other end is closed
                        break
                    if not chunk:
                        break
                    shown += chunk
            finally:
                os.close(controller)
        self.assertEqual(run.returncode, 0)
        self.assertIn(WRITTEN.format("表café.CSV", 2), shown.decode("utf-8"))

    def test_a_full_disk_is_told_as_such(self):
        # Wine reports the system's 112 for a full Linux file system.
        with tempfile.TemporaryDirectory() as folder:
            if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tomrel32", folder],
                              capture_output=True).returncode != 0:
                self.skipTest("cannot mount a small tmpfs here (needs root)")
            try:
                with open(os.path.join(folder, "view.txt"), "wb") as f:
                    f.write(b"A: " + b"x" * 1000 + b"\r\n" + b"\x0c\r\n" * 100)
                with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
                    try:
                        f.write(bytes(64 * 1024))
                    except OSError:
                        pass  # the disk is full, as wanted
                run = self.run_case(Case("", ["view.txt"], {}, 4), folder)
                self.assertEqual(run.returncode, 4)
                self.assertEqual(run.stderr.decode("cp932").replace("\r\n", "\n"),
                                 DISK_FULL.format("view.CSV") + "\n")
            finally:
                subprocess.run(["umount", "-l", folder], check=True)


if __name__ == "__main__":
    LOCALES = os.path.abspath(sys.argv[1])
    COMMAND = [*sys.argv[2:-1], os.path.abspath(sys.argv[-1])]
    del sys.argv[1:]
    unittest.main()
