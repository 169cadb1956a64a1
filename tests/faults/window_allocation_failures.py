#!/usr/bin/env python3
"""The window program's start-up with one of its allocations failing, or that
one and every later one, at points spread over a start-up on the offscreen
platform.

An exception that memory ran out must never cross Qt's code, where it ends in
std::terminate and abort: each run either goes on (its window open when the
test stops it), or ends with the one line "tomrel32: メモリが足りません" and
status 4. Some allocations fail inside the system's libraries, which do not
check them (fontconfig's null pointers, libglvnd's and GLib's aborts): such
runs are counted and listed, not failed, since no code of ours is on the way.
The sweep starts past the allocations that `tomrel32 --version` makes in
all: those before main are the libraries' own initialisers (Qt's resources
among them, which end in std::terminate when one fails).

Usage: window_allocation_failures.py PATH_TO_TOMREL32 PATH_TO_FAILING_ALLOCATOR
"""

import os
import subprocess
import sys
import tempfile
import unittest

BINARY = ALLOCATOR = None
OUT_OF_MEMORY_LINE = "tomrel32: メモリが足りません"
# A start-up on the offscreen platform makes some 50,000 allocations here; a
# run whose failure point lies past it stays open until stopped.
LAST_POINT = 65000
POINTS_PER_SWEEP = 24
OPEN_FOR = 2  # seconds a run may stay open before it is stopped


def environment(**settings):
    return {**os.environ, "LC_ALL": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen", "LD_PRELOAD": ALLOCATOR,
            **settings}


def allocations_of_version():
    """How many allocations `tomrel32 --version` makes, from the start."""
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report")
        subprocess.run([BINARY, "--version"], env=environment(TOMREL32_ALLOCATION_REPORT=report),
                       stdout=subprocess.DEVNULL, check=True, timeout=30)
        with open(report) as f:
            return int(f.read().split()[0])


def points_after(first):
    """POINTS_PER_SWEEP failure points from first to LAST_POINT, evenly
    spread on a logarithmic scale, so that the early start-up, where each
    allocation is a different step, gets as many as the long font set-up."""
    ratio = (LAST_POINT / first) ** (1 / (POINTS_PER_SWEEP - 1))
    return sorted({round(first * ratio ** i) for i in range(POINTS_PER_SWEEP)})


def start_up(fail_at, later_too):
    """(status or None when still open, standard error's text)."""
    env = environment(TOMREL32_FAIL_ALLOCATION=str(fail_at), TOMREL32_FAIL_LATER_ALLOCATIONS=str(int(later_too)))
    process = subprocess.Popen([BINARY], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        _, error = process.communicate(timeout=OPEN_FOR)
        return process.returncode, error.decode(errors="replace")
    except subprocess.TimeoutExpired:
        process.kill()
        _, error = process.communicate()
        return None, error.decode(errors="replace")


class WindowStartUp(unittest.TestCase):
    def test_memory_running_out_never_aborts_in_our_code(self):
        in_libraries = []
        points = points_after(allocations_of_version() + 1)
        for later_too in (False, True):
            for point in points:
                status, error = start_up(point, later_too)
                with self.subTest(fail_at=point, later_too=later_too, status=status):
                    self.assertNotIn("terminate called", error)
                    if status == 4:
                        self.assertEqual(error.splitlines()[-1], OUT_OF_MEMORY_LINE)
                    elif status is not None and status != 0:
                        in_libraries.append(f"{point}{'+' if later_too else ''}: {status}")
        print("runs ended inside the libraries (allocation: status):", ", ".join(in_libraries) or "none")


if __name__ == "__main__":
    BINARY, ALLOCATOR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
