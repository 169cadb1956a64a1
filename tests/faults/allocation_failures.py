#!/usr/bin/env python3
"""tomrel32-convert when one allocation fails: for every N from the first
allocation of a run to its last, a run whose allocation number N fails (an
allocator preloaded under the program, failing_allocator.cpp: operator new,
malloc and the C library's own, thread starts included) ends either as an
error, exit 4 and the out-of-memory message naming the input (after any
notice told before), or as if
nothing had failed: its status, messages and output bytes those of a run
without the failure. Never by a signal, never hanging.

Usage: allocation_failures.py PATH_TO_TOMREL32_CONVERT PATH_TO_FAILING_ALLOCATOR
                               [unittest arguments]
"""
import os
import subprocess
import sys
import tempfile
import unittest

BINARY = None  # set from the command line
ALLOCATOR = None
MiB = 1 << 20
OUT_OF_MEMORY = "tomrel32-convert: {}メモリが足りません.\n"


def view_of_several_chunks():
    """Over three chunks of 4 MiB (two workers), with one value large enough
    to be written from its worker's own room rather than copied."""
    documents = [b"Name: %d\r\nValue: %s\r\n\x0c\r\n" % (i, b"v" * (i % 97)) for i in range(130000)]
    documents[1000] = b"Name: large\r\nValue: " + b"L" * (3 * MiB // 2) + b"\r\n\x0c\r\n"
    return b"".join(documents)


def run(folder, args, fail_at, later_too=False):
    """The run's status, standard output, standard error, output file (None
    when missing) and the allocator's account: allocations made (None without
    a normal exit), and whether the one numbered fail_at was among them."""
    report = os.path.join(folder, "allocations")
    output = os.path.join(folder, "out.CSV")
    for path in (report, output):
        if os.path.exists(path):
            os.remove(path)
    env = {**os.environ, "LC_ALL": "C.UTF-8", "LD_PRELOAD": ALLOCATOR,
           "TOMREL32_FAIL_ALLOCATION": str(fail_at), "TOMREL32_FAIL_LATER_ALLOCATIONS": str(int(later_too)),
           "TOMREL32_ALLOCATION_REPORT": report}
    result = subprocess.run([BINARY, *args], cwd=folder, env=env, capture_output=True,
                            stdin=subprocess.DEVNULL, timeout=60)
    csv = None
    if os.path.exists(output):
        with open(output, "rb") as f:
            csv = f.read()
    outcome = (result.returncode, result.stdout, result.stderr.decode(), csv)
    if not os.path.exists(report):
        # Only a normal exit writes the account: the failure came first.
        return outcome, None, True
    with open(report) as f:
        count, failed = (int(field) for field in f.read().split())
    return outcome, count, failed == 1


class EveryAllocationFails(unittest.TestCase):
    def sweep(self, args, files, named, later_too=False, first=1):
        """Fails allocation first, first + 1, ... (with later_too, each and
        every one after it) until a run makes fewer allocations; named: the
        input the out-of-memory message names, or None."""
        with tempfile.TemporaryDirectory() as folder:
            for name, content in files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(content)
            expected, count, _ = run(folder, args, 0)
            self.assertGreater(count or 0, 0, f"the allocator is not in place: {expected}")
            out_of_memory = OUT_OF_MEMORY.format(f"{named}: " if named else "")
            errors = 0
            fail_at = first
            while True:
                outcome, _, failed = run(folder, args, fail_at, later_too)
                if not failed:
                    break
                status, _, stderr, _ = outcome
                with self.subTest(fail_at=fail_at):
                    self.assertGreaterEqual(status, 0, f"ended by signal {-status}: {stderr}")
                    if status == 4:
                        # After what was told before memory ran out.
                        told = stderr[:len(stderr) - len(out_of_memory)]
                        self.assertEqual(told + out_of_memory, stderr)
                        self.assertTrue(expected[2].startswith(told), stderr)
                        errors += 1
                    else:
                        self.assertEqual(outcome, expected)
                fail_at += 1
            # The run's own allocations were among those failed, not only
            # those of the libraries around it.
            self.assertGreater(errors, 0)
            print(f"{args}: {fail_at - 1} allocations, {errors} ended as out of memory", file=sys.stderr)

    def test_memory_that_stays_gone(self):
        """Every allocation from N on fails: the report needs none. From the
        second: the first is the C++ library's own reserve for exceptions,
        made before the program starts; without it no exception can be
        thrown once memory is gone."""
        view = b"A: 1\r\nB: x\r\n\x0c\r\n"
        self.sweep(["--output", "out.CSV", "view.txt"], {"view.txt": view}, "view.txt", later_too=True, first=2)

    def test_one_document(self):
        view = b"A: 1\r\nB: x\r\n\x0c\r\n"
        self.sweep(["--output", "out.CSV", "view.txt"], {"view.txt": view}, "view.txt")

    def test_several_chunks(self):
        self.sweep(["--output", "out.CSV", "view.txt"], {"view.txt": view_of_several_chunks()}, "view.txt")

    def test_item_limit_told_on_the_way(self):
        many = b"".join(b"N%d: %d\r\n" % (i, i) for i in range(257)) + b"\x0c\r\n"
        self.sweep(["--yes", "--output", "out.CSV", "many.txt"], {"many.txt": many}, "many.txt")

    def test_help(self):
        self.sweep(["--help"], {}, None)


if __name__ == "__main__":
    ALLOCATOR = os.path.abspath(sys.argv.pop(2))
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
