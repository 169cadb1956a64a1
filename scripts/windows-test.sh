#!/usr/bin/env bash
# Usage: scripts/windows-test.sh BUILD_DIR [cmake options]
# Cross-builds the converter core, the command line, the window program and
# their tests for 64-bit Windows with mingw-w64, against the static Qt of
# windows-qt.sh (built first when it is missing), configuring BUILD_DIR with
# the options given; then runs the tests under wine: the window's under Qt's
# offscreen platform, and the packages' (ZIP and installer) as well.
#
# Wine keeps its Windows folder (WINEPREFIX) outside the source tree, by
# default in ~/.cache/tomrel32/wine; the build needs it too, because test
# discovery runs the .exe files. One wineserver serves the whole run: started
# persistent before the prefix is booted, it saves booting a session for
# every test (minutes in all), and it is stopped at the end. (The installer's
# test makes a fresh prefix of its own.)
set -euo pipefail
build_dir=${1:?usage: scripts/windows-test.sh BUILD_DIR [cmake options]}
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
qt_prefix=$("$source_dir/scripts/windows-qt.sh")

# (a CI job may run without HOME: the user's home folder is looked up then)
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$home/.cache}/tomrel32/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and there is nothing to fetch them from.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$WINEPREFIX"
# A server already running for this prefix (another run's) is used as it is.
if wineserver -p 2>/dev/null; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
wineboot -i >/dev/null 2>&1

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt_prefix" -DCMAKE_FIND_ROOT_PATH="$qt_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
cmake --build "$build_dir" -j "$jobs"
cd "$build_dir"
# Wine exits 0 when handed a Linux program, so a test that ran one through it
# would pass whatever happened: every test that starts wine hands it a .exe.
ctest --show-only=json-v1 | python3 -c '
import json, os, sys
tests = json.load(sys.stdin)["tests"]
commands = {t["name"]: t.get("command") or [""] for t in tests}
wrong = [name for name, command in commands.items()
         if os.path.basename(command[0]) in ("wine", "wine64") and not (command + [""])[1].lower().endswith(".exe")]
if wrong:
    sys.exit("these tests run no Windows program under wine: " + ", ".join(wrong))
'
# Under load, wine now and then fails to start a test program at all (no
# output, failed in milliseconds); such a test is run once more. A test that
# really fails fails twice.
ctest --output-on-failure -j "$jobs" -LE slow --timeout 600 --repeat until-pass:2
