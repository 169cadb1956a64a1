#!/usr/bin/env python3
"""Runs the real tomrel32-convert binary over tables of named cases and checks
its exit status, its messages and the bytes of the files it leaves behind.

Usage: test_tomrel32_convert.py PATH_TO_TOMREL32_CONVERT LOCALE_FOLDER
LOCALE_FOLDER holds the locales the cases name beyond C, POSIX and C.UTF-8
(built by localedef for the test, so the machine's own set does not matter).
"""
import dataclasses
import os
import pty
import re
import resource
import select
import stat
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None  # set from the command line
LOCALES = None

VIEW = b"A: 1\r\nB: x\r\n\x0c\r\nB: y\r\n\x0c\r\n"
VIEW_CSV = b'"A","B"\r\n1,"x"\r\n,"y"\r\n'
ONE_RECORD = b"A: 1\r\n\x0c\r\n"
# A body wrapped onto lines of its own, one of them holding a ':'.
WRAPPED = b"Body: first\r\nsecond line\r\nsee below: y\r\nNote: x\r\n\r\n\x0c\r\n"
# A part list whose item repeats in one document: the format keeps the last.
REPEATED = b"Part: bolt\r\nPart: nut\r\nPart:\r\nPart: washer\r\n\x0c\r\nPart: gear\r\n\x0c\r\n"

# 257 distinct names in one document: one more than the item table holds.
MANY_NAMES = b"".join(b"N%d: %d\r\n" % (i, i) for i in range(257)) + b"\x0c\r\n"
FIRST_256_CSV = (b",".join(b'"N%d"' % i for i in range(256)) + b"\r\n"
                 + b",".join(b"%d" % i for i in range(256)) + b"\r\n")

P = "tomrel32-convert: "
JA = {
    "written": P + "{}: {}件を書き出しました\n",
    "exists": P + "{}: 出力ファイルが既にあります。何も書き出していません（--yes で上書きします）\n",
    "limit_kept": P + "{}: 項目名が２５６個を超えています。最初の２５６項目だけを出力します\n",
    "limit_cancelled": P + "{}: 項目名が２５６個を超えています。何も書き出していません"
                           "（--yes で最初の２５６項目を出力します）\n",
    "no_data": P + "{}: データが１件もありません\n",
    "not_found": P + "{}: ファイルが見つかりません.\n",
    "dropped": P + "{}: {} 行は項目の行ではないため出力していません（--join-wrapped で前の値に続けて出力します）\n",
    "replaced": P + "{}: {} 個の値は同じ文書の同じ項目の後の値に置き換えられたため出力していません\n",
    "lf_alone": P + "{}: 改行が CR のない LF だけなので、全体を１行として読みました"
                    "（--lf-line-ends で LF を行の終わりとして読みます）\n",
}
EN = {
    "exists": P + "{}: the file exists already; nothing written (--yes overwrites it)\n",
    "limit_kept": P + "{}: more than 256 item names; only the first 256 are written\n",
    "limit_cancelled": P + "{}: more than 256 item names; nothing written (--yes keeps the first 256)\n",
    "no_data": P + "{}: no data: the input holds no item line\n",
}
HELP_JA = "使い方: tomrel32-convert [-q] [--yes] [--join-wrapped] [--output 出力ファイル]\n..."
HELP_EN = "Usage: tomrel32-convert [-q] [--yes] [--join-wrapped] [--lf-line-ends]\n..."
EN_LOCALE = "en_US.UTF-8"


@dataclasses.dataclass
class Case:
    name: str
    args: list
    files: dict  # files (or folders, value None) made before the run
    status: int
    stderr: object = ""  # str: exact, or a prefix when it ends in "..."; bytes: exact
    stdout: str = ""
    after: dict = dataclasses.field(default_factory=dict)  # path -> bytes; None: no file there
    env: dict = dataclasses.field(default_factory=lambda: {"LC_ALL": "C.UTF-8"})


def en(**env):
    return env or {"LC_ALL": EN_LOCALE}


# What a run does and says, in the program's own language.
CONVERSION_CASES = [
    Case("completed", ["view.txt"], {"view.txt": VIEW}, 0, JA["written"].format("view.CSV", 2),
         after={"view.CSV": VIEW_CSV, "view.txt": VIEW}),
    Case("input in a folder writes beside it", ["sub/view.txt"], {"sub/view.txt": VIEW}, 0,
         JA["written"].format("sub/view.CSV", 2), after={"sub/view.CSV": VIEW_CSV, "view.CSV": None}),
    Case("no data", ["view.txt"], {"view.txt": b"no colon here\r\n"}, 1,
         JA["no_data"].format("view.txt"), after={"view.CSV": b""}),
    Case("existing output without --yes", ["view.txt"], {"view.txt": VIEW, "view.CSV": b"old"}, 3,
         JA["exists"].format("view.CSV"), after={"view.CSV": b"old"}),
    Case("existing output with --yes", ["--yes", "view.txt"],
         {"view.txt": VIEW, "view.CSV": b"old"}, 0, JA["written"].format("view.CSV", 2),
         after={"view.CSV": VIEW_CSV}),
    Case("input that is its own output is already there", ["view.CSV"], {"view.CSV": VIEW}, 3,
         JA["exists"].format("view.CSV"), after={"view.CSV": VIEW}),
    Case("input that is its own output with --yes", ["--yes", "view.CSV"], {"view.CSV": VIEW}, 4,
         P + "view.CSV: I/O エラー (32)\n", after={"view.CSV": VIEW}),
    Case("folder named like the output is already there", ["view.txt"],
         {"view.txt": VIEW, "view.CSV": None}, 3, JA["exists"].format("view.CSV")),
    Case("folder named like the output with --yes", ["--yes", "view.txt"],
         {"view.txt": VIEW, "view.CSV": None}, 4,
         P + "view.CSV: ファイルへのアクセスが拒否されました.\n"),
    Case("device without --yes is already there", ["--output", "/dev/null", "view.txt"],
         {"view.txt": VIEW}, 3, JA["exists"].format("/dev/null")),
    Case("device with --yes", ["--yes", "--output", "/dev/null", "view.txt"], {"view.txt": VIEW}, 0,
         JA["written"].format("/dev/null", 2)),
    Case("--output", ["--output", "out.csv", "view.txt"], {"view.txt": VIEW}, 0,
         JA["written"].format("out.csv", 2), after={"out.csv": VIEW_CSV, "view.CSV": None}),
    Case("--output=FILE", ["view.txt", "--output=o/out.csv"], {"view.txt": VIEW, "o": None}, 0,
         JA["written"].format("o/out.csv", 2), after={"o/out.csv": VIEW_CSV}),
    Case("existing --output without --yes", ["--output", "out.csv", "view.txt"],
         {"view.txt": VIEW, "out.csv": b"old"}, 3, JA["exists"].format("out.csv"),
         after={"out.csv": b"old"}),
    Case("-- ends options", ["--", "--yes"], {"--yes": VIEW}, 0, JA["written"].format("--yes.CSV", 2),
         after={"--yes.CSV": VIEW_CSV}),
    # A failure names the file it concerns: the input's or the output's.
    Case("missing input", ["nope.txt"], {}, 4, JA["not_found"].format("nope.txt"),
         after={"nope.CSV": None}),
    Case("missing output folder", ["--output", "out/x.CSV", "view.txt"], {"view.txt": VIEW}, 4,
         JA["not_found"].format("out/x.CSV")),
    Case("input that is a folder", ["dir.txt"], {"dir.txt": None}, 4,
         P + "dir.txt: ファイルへのアクセスが拒否されました.\n", after={"dir.CSV": None}),
    Case("output that cannot be written", ["--yes", "--output", "/dev/full", "view.txt"],
         {"view.txt": VIEW}, 4, P + "/dev/full: ディスクがいっぱいです.\n"),
    # Control bytes in a name never break the line or reach the terminal;
    # Japanese stays readable.
    Case("control bytes in a name are shown escaped", ["a\nb\x1b[2J\r\t\x7f\x01表.txt"], {}, 4,
         JA["not_found"].format("a\\nb\\x1b[2J\\r\\t\\x7f\\x01表.txt")),
    Case("control bytes in the output's name are shown escaped", ["--output", "o\n.csv", "view.txt"],
         {"view.txt": VIEW}, 0, JA["written"].format("o\\n.csv", 2), after={"o\n.csv": VIEW_CSV}),
    Case("item limit without --yes", ["many.txt"], {"many.txt": MANY_NAMES}, 3,
         JA["limit_cancelled"].format("many.txt"), after={"many.CSV": b""}),
    Case("item limit with --yes tells, never asks", ["--yes", "many.txt"], {"many.txt": MANY_NAMES}, 0,
         JA["limit_kept"].format("many.txt") + JA["written"].format("many.CSV", 1),
         after={"many.CSV": FIRST_256_CSV}),
    # Wrapped body text: dropped and told by default, kept with --join-wrapped.
    Case("lines that are no item lines are told", ["view.txt"], {"view.txt": WRAPPED}, 0,
         JA["dropped"].format("view.txt", 1) + JA["written"].format("view.CSV", 1),
         after={"view.CSV": b'"Body","see below","Note"\r\n"first","y","x"\r\n'}),
    Case("--join-wrapped keeps them with the value before", ["--join-wrapped", "view.txt"],
         {"view.txt": WRAPPED}, 0, JA["written"].format("view.CSV", 1),
         after={"view.CSV": b'"Body","Note"\r\n"first\r\nsecond line\r\nsee below: y","x"\r\n'}),
    Case("--quiet keeps the dropped lines notice away", ["-q", "view.txt"], {"view.txt": WRAPPED}, 0, ""),
    # Values given again in one document: the last stays, the others are told.
    Case("values replaced in a document are told", ["view.txt"], {"view.txt": REPEATED}, 0,
         JA["replaced"].format("view.txt", 2) + JA["written"].format("view.CSV", 2),
         after={"view.CSV": b'"Part"\r\n"washer"\r\n"gear"\r\n'}),
    Case("--quiet keeps the replaced values notice away", ["-q", "view.txt"], {"view.txt": REPEATED}, 0, ""),
    # An export whose line ends became LF alone: one line by the format's
    # rule, told; --lf-line-ends reads it as its CR LF original.
    Case("LF without CR is told", ["view.txt"], {"view.txt": VIEW.replace(b"\r\n", b"\n")}, 0,
         JA["lf_alone"].format("view.txt") + JA["written"].format("view.CSV", 0), after={"view.CSV": b'"A"\r\n'}),
    Case("LF without CR and no item is told before no data", ["view.txt"], {"view.txt": b"no\nitem\n"}, 1,
         JA["lf_alone"].format("view.txt") + JA["no_data"].format("view.txt")),
    Case("--lf-line-ends reads LF as CR LF", ["--lf-line-ends", "view.txt"],
         {"view.txt": VIEW.replace(b"\r\n", b"\n")}, 0, JA["written"].format("view.CSV", 2),
         after={"view.CSV": VIEW_CSV}),
    Case("CR LF with a lone LF inside is not told", ["view.txt"], {"view.txt": b"A: 1\nx\r\n\x0c\r\n"}, 0,
         JA["written"].format("view.CSV", 1), after={"view.CSV": b'"A"\r\n"1\nx"\r\n'}),
    # --quiet: failures alone are told.
    Case("-q writes without a word", ["-q", "view.txt"], {"view.txt": VIEW}, 0, "",
         after={"view.CSV": VIEW_CSV}),
    Case("--quiet keeps the limit notice away", ["--quiet", "--yes", "many.txt"], {"many.txt": MANY_NAMES}, 0,
         "", after={"many.CSV": FIRST_256_CSV}),
    Case("--quiet still tells no data", ["--quiet", "view.txt"], {"view.txt": b"no colon here\r\n"}, 1,
         JA["no_data"].format("view.txt")),
    Case("--quiet still tells a file error", ["-q", "nope.txt"], {}, 4, JA["not_found"].format("nope.txt")),
]

USAGE_CASES = [
    Case("no arguments", [], {}, 2, P + "入力ファイルがありません。詳しくは --help\n"),
    Case("two inputs", ["a.txt", "b.txt"], {"a.txt": VIEW, "b.txt": VIEW}, 2,
         P + "入力ファイルは一つだけです: b.txt。詳しくは --help\n", after={"a.CSV": None, "b.CSV": None}),
    Case("empty input", [""], {}, 2, P + "入力ファイルの名前が空です。詳しくは --help\n"),
    Case("empty input decides before a later --help", ["", "--help"], {}, 2,
         P + "入力ファイルの名前が空です。詳しくは --help\n"),
    Case("unknown option", ["--force", "view.txt"], {"view.txt": VIEW}, 2,
         P + "不明なオプションです: --force。詳しくは --help\n", after={"view.CSV": None}),
    Case("--output without FILE", ["view.txt", "--output"], {"view.txt": VIEW}, 2,
         P + "--output に出力ファイルの名前がありません。詳しくは --help\n", after={"view.CSV": None}),
    Case("--output= with an empty FILE", ["--output=", "view.txt"], {"view.txt": VIEW}, 2,
         P + "--output に出力ファイルの名前がありません。詳しくは --help\n", after={"view.CSV": None}),
    Case("--output twice", ["--output", "a.csv", "--output=b.csv", "view.txt"], {"view.txt": VIEW}, 2,
         P + "--output は一つだけです。詳しくは --help\n",
         after={"a.csv": None, "b.csv": None, "view.CSV": None}),
    Case("--output twice, naming one file", ["--output", "a.csv", "view.txt", "--output", "a.csv"],
         {"view.txt": VIEW}, 2, P + "--output は一つだけです。詳しくは --help\n", after={"a.csv": None}),
    Case("control bytes in an argument are shown escaped", ["--\x1b]0;x\x07"], {}, 2,
         P + "不明なオプションです: --\\x1b]0;x\\x07。詳しくは --help\n"),
    Case("--help", ["--help", "view.txt"], {"view.txt": VIEW}, 0, stdout=HELP_JA,
         after={"view.CSV": None}),
    Case("-h", ["view.txt", "-h"], {"view.txt": VIEW}, 0, stdout=HELP_JA, after={"view.CSV": None}),
    Case("--version", ["--version"], {}, 0, stdout="tomrel32-convert 1.1.0.0\n"),
    Case("-V", ["-V"], {}, 0, stdout="tomrel32-convert 1.1.0.0\n"),
]

# Japanese in every locale, in the locale's encoding where it can hold it;
# English where LC_MESSAGES selects it.
LANGUAGE_CASES = [
    Case("C locale: Japanese in UTF-8", ["view.txt"], {"view.txt": VIEW}, 0,
         JA["written"].format("view.CSV", 2), env={"LC_ALL": "C"}),
    Case("POSIX locale: Japanese in UTF-8", ["view.txt"], {"view.txt": VIEW, "view.CSV": b""}, 3,
         JA["exists"].format("view.CSV"), env={"LC_ALL": "POSIX"}),
    Case("German locale: Japanese", ["nope.txt"], {}, 4, JA["not_found"].format("nope.txt"),
         env={"LC_ALL": "de_DE.UTF-8"}),
    Case("EUC-JP locale: Japanese in EUC-JP, file name as its bytes", ["表.txt"],
         {"表.txt": VIEW, "表.CSV": b""}, 3,
         (P + "表.CSV: ").encode() + JA["exists"].format("")[len(P) + 2:].encode("euc-jp"),
         env={"LC_ALL": "ja_JP.EUC-JP"}),
    Case("English: completed", ["view.txt"], {"view.txt": VIEW}, 0,
         P + "view.CSV: 2 records written\n", env=en()),
    Case("English: dropped lines", ["view.txt"], {"view.txt": WRAPPED + b"more\r\n"}, 0,
         P + "view.txt: 2 lines that are no item lines were dropped (--join-wrapped keeps them with the value"
             " before)\n" + P + "view.CSV: 1 record written\n", env=en()),
    Case("English: replaced values", ["view.txt"], {"view.txt": REPEATED + b"Part: a\r\nPart: b\r\n\x0c\r\n"}, 0,
         P + "view.txt: 3 values were not written: later values of the same item in the same document replaced"
             " them\n" + P + "view.CSV: 3 records written\n", env=en()),
    Case("English: LF without CR", ["view.txt"], {"view.txt": b"no\nitem\n"}, 1,
         P + "view.txt: the line ends are LF without CR, so the whole input was read as one line"
             " (--lf-line-ends reads an LF as a line end)\n" + EN["no_data"].format("view.txt"), env=en()),
    Case("English: one record", ["view.txt"], {"view.txt": ONE_RECORD}, 0,
         P + "view.CSV: 1 record written\n", env=en()),
    Case("English: no data", ["view.txt"], {"view.txt": b""}, 1, EN["no_data"].format("view.txt"),
         env=en()),
    Case("English: output exists", ["view.txt"], {"view.txt": VIEW, "view.CSV": b"old"}, 3,
         EN["exists"].format("view.CSV"), env=en()),
    Case("English: item limit without --yes", ["many.txt"], {"many.txt": MANY_NAMES}, 3,
         EN["limit_cancelled"].format("many.txt"), env=en()),
    Case("English: item limit with --yes", ["--yes", "many.txt"], {"many.txt": MANY_NAMES}, 0,
         EN["limit_kept"].format("many.txt") + P + "many.CSV: 1 record written\n", env=en()),
    Case("English: file error", ["nope.txt"], {}, 4, P + "nope.txt: File not found.\n", env=en()),
    Case("English: numbered file error", ["--yes", "view.CSV"], {"view.CSV": VIEW}, 4,
         P + "view.CSV: I/O error (32)\n", env=en()),
    Case("English: usage error", ["--bogus"], {}, 2, P + "unknown option: --bogus; see --help\n",
         env=en()),
    Case("English: help", ["-h"], {}, 0, stdout=HELP_EN, env=en()),
    Case("LC_MESSAGES alone selects English", ["view.txt"], {"view.txt": VIEW}, 0,
         P + "view.CSV: 2 records written\n", env={"LANG": "C.UTF-8", "LC_MESSAGES": EN_LOCALE}),
    Case("LANG selects English", ["view.txt"], {"view.txt": VIEW}, 0,
         P + "view.CSV: 2 records written\n", env={"LANG": EN_LOCALE}),
    Case("LC_MESSAGES of another language keeps Japanese", ["view.txt"], {"view.txt": VIEW}, 0,
         JA["written"].format("view.CSV", 2), env={"LANG": EN_LOCALE, "LC_MESSAGES": "de_DE.UTF-8"}),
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


def environment(settings):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LOCPATH"] = LOCALES
    env.update(settings)
    return env


def run_binary(folder, args, settings, **streams):
    """Runs the binary in folder. Unless told otherwise, its standard input
    never ends: a program that waited for an answer there would time out."""
    if "stdin" in streams:
        return subprocess.run([BINARY, *args], cwd=folder, env=environment(settings),
                              timeout=30, **streams)
    stdin_read, stdin_write = os.pipe()
    try:
        return subprocess.run([BINARY, *args], cwd=folder, env=environment(settings),
                              stdin=stdin_read, capture_output=True, timeout=30, **streams)
    finally:
        os.close(stdin_read)
        os.close(stdin_write)


def close_standard_output():
    """Starts the program as `>&-` does."""
    os.close(1)


def read_fifo_until_exit(fd, process):
    """The bytes of a FIFO's reading end, read until the process writing it
    has ended and nothing is left; closes fd. Until the process opens the
    FIFO, a read finds no writer and gives nothing."""
    data = b""
    with os.fdopen(fd, "rb", buffering=0) as fifo:
        while True:
            chunk = fifo.read(65536)
            if chunk:
                data += chunk
            elif process.poll() is not None:
                return data
            else:
                time.sleep(0.01)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class TomRel32Convert(unittest.TestCase):
    def run_cases(self, cases):
        for case in cases:
            with self.subTest(case.name), tempfile.TemporaryDirectory() as folder:
                make_files(folder, case.files)
                result = run_binary(folder, case.args, case.env)
                self.assertEqual(result.returncode, case.status)
                if isinstance(case.stderr, bytes):
                    self.assertEqual(result.stderr, case.stderr)
                else:
                    self.check_text(result.stderr.decode(), case.stderr)
                self.check_text(result.stdout.decode(), case.stdout)
                self.check_files(folder, case.after)

    def test_conversions(self):
        self.run_cases(CONVERSION_CASES)

    def test_command_line(self):
        self.run_cases(USAGE_CASES)

    def test_languages(self):
        self.run_cases(LANGUAGE_CASES)

    def test_help_lists_every_exit_status(self):
        for env, heading in ((None, "終了状態:"), (en(), "Exit status:")):
            with self.subTest(heading), tempfile.TemporaryDirectory() as folder:
                result = run_binary(folder, ["--help"], env or {"LC_ALL": "C.UTF-8"})
                statuses = result.stdout.decode().split(heading, 1)[1]
                for status in ("0", "1", "2", "3", "4", "130", "143"):
                    self.assertRegex(statuses, r"(?<![0-9])%s " % status)

    def test_output_that_is_already_there_is_untouched(self):
        with tempfile.TemporaryDirectory() as folder:
            make_files(folder, {"view.txt": VIEW})
            os.mkfifo(os.path.join(folder, "view.CSV"))  # opening it for writing would block
            os.symlink("gone", os.path.join(folder, "link.CSV"))
            for output in ("view.CSV", "link.CSV"):
                with self.subTest(output):
                    result = run_binary(folder, ["--output", output, "view.txt"], {})
                    self.assertEqual(result.returncode, 3)
                    self.assertEqual(result.stderr.decode(), JA["exists"].format(output))
            self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(folder, "view.CSV")).st_mode))
            self.assertFalse(os.path.exists(os.path.join(folder, "gone")))

    def test_messages_never_reach_the_csv(self):
        """With standard streams closed or dead, messages go nowhere (or are
        lost) and the CSV holds exactly what it would otherwise."""
        runs = [  # args, input, status, CSV
            (["view.txt"], VIEW, 0, VIEW_CSV),
            (["--yes", "view.txt"], MANY_NAMES, 0, FIRST_256_CSV),
            (["view.txt"], MANY_NAMES, 3, b""),
        ]
        surroundings = {
            "<&- 2>&-": "exec \"$0\" \"$@\" <&- 2>&-",
            ">&- 2>&-": "exec \"$0\" \"$@\" >&- 2>&-",
            "<&- >&- 2>&-": "exec \"$0\" \"$@\" <&- >&- 2>&-",
            "2>/dev/full": "exec \"$0\" \"$@\" 2>/dev/full",
        }
        for label, shell in surroundings.items():
            for args, view, status, csv in runs:
                with self.subTest(label, args=args, input_bytes=len(view)), \
                        tempfile.TemporaryDirectory() as folder:
                    make_files(folder, {"view.txt": view})
                    result = subprocess.run(["sh", "-c", shell, BINARY, *args], cwd=folder,
                                            env=environment({"LC_ALL": "C.UTF-8"}), timeout=30,
                                            stdin=subprocess.DEVNULL)
                    self.assertEqual(result.returncode, status)
                    self.assertEqual(read(os.path.join(folder, "view.CSV")), csv)

    def test_standard_error_that_is_the_output_takes_no_message(self):
        """2>view.CSV (or 2>>) with view.CSV the output: the CSV's bytes are
        those of a run with standard error elsewhere, notices and the closing
        line included, and the status alone tells the outcome."""
        runs = [  # args, input, status
            (["--yes", "view.txt"], VIEW, 0),
            (["--yes", "view.txt"], MANY_NAMES, 0),  # with the item limit's notice
            (["--yes", "view.txt"], b"A: 1\r\nwrapped text\r\nA: 2\r\n\x0c\r\n", 0),  # dropped, replaced
            (["--yes", "--output", "./link.CSV", "view.txt"], VIEW, 0),
            (["view.txt"], VIEW, 3),  # the shell made view.CSV: it is there already
            (["--yes", "view.txt"], b"\r\n", 1),
        ]

        def csv_of(args, view, redirection):
            with tempfile.TemporaryDirectory() as folder:
                make_files(folder, {"view.txt": view})
                os.symlink("view.CSV", os.path.join(folder, "link.CSV"))
                result = subprocess.run(["sh", "-c", f'exec "$0" "$@" {redirection}', BINARY, *args],
                                        cwd=folder, env=environment({"LC_ALL": "C.UTF-8"}), timeout=30,
                                        stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return result.returncode, read(os.path.join(folder, "view.CSV"))

        for args, view, status in runs:
            # Elsewhere, the shell still makes view.CSV before the run.
            elsewhere = csv_of(args, view, ">view.CSV >&2")
            self.assertEqual(elsewhere[0], status)
            for redirection in ("2>view.CSV", "2>>view.CSV"):
                with self.subTest(redirection, args=args, input_bytes=len(view)):
                    self.assertEqual(csv_of(args, view, redirection), elsewhere)

    def test_dead_standard_error_does_not_end_the_run(self):
        """A pipe whose reader has gone (as in 2>&1 | true) refuses every
        message; the run goes on and its status still tells the outcome."""
        for args, view, status, csv in [(["view.txt"], VIEW, 0, VIEW_CSV),
                                        (["--yes", "view.txt"], MANY_NAMES, 0, FIRST_256_CSV),
                                        (["view.txt"], MANY_NAMES, 3, b"")]:
            with self.subTest(args=args, input_bytes=len(view)), tempfile.TemporaryDirectory() as folder:
                make_files(folder, {"view.txt": view})
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    result = run_binary(folder, args, {"LC_ALL": "C.UTF-8"},
                                        stdin=subprocess.DEVNULL, stdout=writer, stderr=writer)
                finally:
                    os.close(writer)
                self.assertEqual(result.returncode, status)
                self.assertEqual(read(os.path.join(folder, "view.CSV")), csv)

    def test_file_size_limit_is_a_file_error(self):
        """ulimit -f below the CSV's size: the write that meets the limit
        fails, and the run ends as a file error with the CSV as far as
        written, not by a signal."""
        view = b"".join(b"N: %d\r\n\x0c\r\n" % i for i in range(5000))
        limit = 4096

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        with tempfile.TemporaryDirectory() as folder:
            make_files(folder, {"view.txt": view})
            result = run_binary(folder, ["view.txt"], {"LC_ALL": "C.UTF-8"}, preexec_fn=limit_file_size)
            self.assertEqual(result.returncode, 4)
            self.assertEqual(result.stderr.decode(), P + "view.CSV: I/O エラー (223)\n")
            self.assertLessEqual(os.path.getsize(os.path.join(folder, "view.CSV")), limit)

    def test_help_and_version_that_cannot_be_written_are_errors(self):
        """As the output they ask for, refused by standard output: a message,
        and the status of a file error."""
        for args in (["--help"], ["--version"]):
            with self.subTest("full disk", args=args), open("/dev/full", "wb") as full:
                result = run_binary("/", args, {"LC_ALL": "C.UTF-8"}, stdin=subprocess.DEVNULL,
                                    stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 4)
                self.assertEqual(result.stderr.decode(), P + "標準出力: ディスクがいっぱいです.\n")
            with self.subTest("pipe without a reader", args=args):
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    result = run_binary("/", args, {"LC_ALL": "C.UTF-8"}, stdin=subprocess.DEVNULL,
                                        stdout=writer, stderr=subprocess.PIPE)
                finally:
                    os.close(writer)
                self.assertEqual(result.returncode, 4)
                self.assertEqual(result.stderr.decode(), P + "標準出力: I/O エラー (109)\n")
            with self.subTest("English", args=args), open("/dev/full", "wb") as full:
                result = run_binary("/", args, {"LC_ALL": EN_LOCALE}, stdin=subprocess.DEVNULL,
                                    stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 4)
                self.assertEqual(result.stderr.decode(), P + "standard output: Disk full.\n")
            with self.subTest("closed at start", args=args):
                result = run_binary("/", args, {"LC_ALL": "C.UTF-8"}, stdin=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, preexec_fn=close_standard_output)
                self.assertEqual(result.returncode, 4)
                self.assertEqual(result.stderr.decode(), P + "標準出力: I/O エラー (6)\n")

    def test_csv_to_a_standard_output_closed_at_start_is_a_file_error(self):
        """The CSV sent to /dev/stdout when the program was started with its
        standard output closed: nothing stands there to take it."""
        with tempfile.TemporaryDirectory() as folder:
            make_files(folder, {"view.txt": VIEW})
            result = run_binary(folder, ["--yes", "--output", "/dev/stdout", "view.txt"], {"LC_ALL": "C.UTF-8"},
                                stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=close_standard_output)
            self.assertEqual(result.returncode, 4)
            self.assertEqual(result.stderr.decode(),
                             P + "/dev/stdout: ファイルへのアクセスが拒否されました.\n")

    def test_input_appended_to_while_the_output_drains_late(self):
        """A writer that ignores the lock appends to the input while the CSV
        waits in a pipe that nobody reads yet: the CSV holds every document
        the input held when it was opened, in order, and none appended."""
        def documents(first, last):
            return b"".join(b"N: %d\r\nV: %s\r\n\x0c\r\n" % (i, b"x" * 200) for i in range(first, last))
        # Far more CSV than the pipe and the converter's own waiting room
        # hold, so that most of the input is read after it has grown.
        count = 300_000
        expected = b'"N","V"\r\n' + b"".join(b'%d,"%s"\r\n' % (i, b"x" * 200) for i in range(count))
        with tempfile.TemporaryDirectory() as folder:
            make_files(folder, {"view.txt": documents(0, count)})
            converter = subprocess.Popen([BINARY, "--yes", "--output", "/dev/stdout", "view.txt"], cwd=folder,
                                         env=environment({"LC_ALL": "C.UTF-8"}), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                # The header is there once the second pass has begun.
                ready, _, _ = select.select([converter.stdout], [], [], 60)
                self.assertTrue(ready, "no output within a minute")
                with open(os.path.join(folder, "view.txt"), "ab") as growing:
                    for first in range(count, count + count // 2, count // 4):
                        growing.write(documents(first, first + count // 4))
                        growing.flush()
                csv, messages = converter.communicate(timeout=120)
            finally:
                converter.kill()
                converter.wait()
        self.assertEqual(converter.returncode, 0)
        self.assertEqual(messages.decode(), JA["written"].format("/dev/stdout", count))
        records = csv.split(b"\r\n")
        self.assertTrue(csv == expected, "records %r ... %r of %d" % (records[1][:12], records[-2][:12], len(records) - 2))

    def run_slowed_on_terminal(self, args, view, terminal):
        """Runs the converter into a FIFO that is read only after a pause,
        which makes the run last; standard error goes to a new pseudo
        terminal, or to a pipe. Returns status, standard error, CSV bytes."""
        with tempfile.TemporaryDirectory() as folder:
            make_files(folder, {"view.txt": view})
            fifo = os.path.join(folder, "out.csv")
            os.mkfifo(fifo)
            # The converter refuses a FIFO that nobody reads yet rather than
            # wait for a reader, so the reading end is open before it starts.
            csv_fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            os.set_blocking(csv_fd, True)
            if terminal:
                reader, writer = pty.openpty()
            else:
                reader, writer = os.pipe()
            process = subprocess.Popen([BINARY, "--yes", "--output", "out.csv", *args, "view.txt"], cwd=folder,
                                       env=environment({"LC_ALL": "C.UTF-8"}), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=writer)
            os.close(writer)
            time.sleep(2.5)  # the run waits on a full FIFO meanwhile
            csv = read_fifo_until_exit(csv_fd, process)
            messages = b""
            while True:
                try:
                    chunk = os.read(reader, 65536)
                except OSError:  # a pseudo terminal whose other end closed
                    break
                if not chunk:
                    break
                messages += chunk
            os.close(reader)
            return process.wait(timeout=60), messages, csv

    def test_progress_only_on_a_terminal(self):
        documents = 40000
        view = b"A: 1\r\nB: some text\r\n\x0c\r\n" * documents
        csv = b'"A","B"\r\n' + b'1,"some text"\r\n' * documents
        done = JA["written"].format("out.csv", documents).encode()
        status, messages, written = self.run_slowed_on_terminal([], view, terminal=True)
        self.assertEqual((status, written), (0, csv))
        # The line shows pass, share, speed and time left, and is cleared
        # (spaces over it) before the final message.
        self.assertRegex(messages, rb"\rtomrel32-convert: 2/2  [0-9]+%  [0-9]+ MB/s  \xe6\xae\x8b\xe3\x82\x8a [0-9]+:[0-9]{2}")
        # While nobody reads the CSV, the run is not done with any of its
        # input, however much of it the workers have read ahead.
        self.assertRegex(messages, rb"^\rtomrel32-convert: 2/2  0%  ")
        self.assertRegex(messages, rb"\r +\r" + re.escape(done.replace(b"\n", b"\r\n")) + b"$")
        status, messages, written = self.run_slowed_on_terminal(["--quiet"], view, terminal=True)
        self.assertEqual((status, written, messages), (0, csv, b""))
        status, messages, written = self.run_slowed_on_terminal([], view, terminal=False)
        self.assertEqual((status, written, messages), (0, csv, done))

    def check_text(self, text, expected):
        if expected.endswith("..."):
            self.assertTrue(text.startswith(expected[:-3]), text)
        else:
            self.assertEqual(text, expected)

    def check_files(self, folder, after):
        for path, content in after.items():
            full = os.path.join(folder, path)
            if content is None:
                self.assertFalse(os.path.isfile(full), path)
                continue
            self.assertEqual(read(full), content, path)


if __name__ == "__main__":
    LOCALES = os.path.abspath(sys.argv.pop(2))
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
