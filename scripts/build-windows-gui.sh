#!/usr/bin/env bash
# Usage: scripts/build-windows-gui.sh [BUILD_DIR]
# Builds the window program and the command line for Windows in BUILD_DIR
# (default: build-windows-gui), against the static Qt 6 of windows-qt.sh
# (built first when it is missing), and packs them:
#   BUILD_DIR/windows-packages/tomrel32-VERSION-win64.zip, the programs, the
#     help, Qt's Japanese texts, a read-me and the licence;
#   BUILD_DIR/windows-packages/tomrel32-VERSION-win64-setup.exe, the
#     installer of the same files;
#   BUILD_DIR/tomrel32-convert-VERSION-win64.zip, the command line alone.
# The tests are built and run by windows-test.sh.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-windows-gui}
jobs=${JOBS:-$(nproc)}

qt_prefix=$("$source_dir/scripts/windows-qt.sh")
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOMREL32_BUILD_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt_prefix" -DCMAKE_FIND_ROOT_PATH="$qt_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build "$build_dir" --parallel "$jobs" --target windows_packages
(cd "$build_dir" && cpack -G ZIP >/dev/null)
echo "Built: $build_dir/windows-packages and $build_dir/tomrel32-convert-*-win64.zip"
