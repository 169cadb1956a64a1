#!/usr/bin/env bash
# Usage: scripts/windows-qt.sh [--background | --options]
# Prints the folder of the static Qt 6 for mingw-w64 that the window program
# for Windows and its tests are built against, after building it if it is
# missing (its build's output goes to standard error). With --background, a
# missing Qt is built by a detached copy of this script, which writes to a
# log in the cache, and nothing is printed: make test starts it first, so
# the build uses what the Linux stages leave of the processors. With
# --options, it prints the Debian version of the Qt source on the first
# line and the options Qt is configured with below it, one a line (the Qt
# notice of the Windows packages names them), and builds nothing.
#
# TOMREL32_WINDOWS_QT=FOLDER names a Qt of one's own instead, e.g. a
# modified Qt installed there: it is printed as it is, and nothing is built.
# That is how tomrel32.exe is linked again with another Qt.
#
# One build at a time: a run that finds another building waits for it, then
# builds itself only if that build failed, with its errors shown.
#
# Debian packages Qt for Linux only, but its source too: the first run builds
# qtbase (Core, Gui, Widgets, Test, the windows and offscreen platforms and
# the Windows style, and of those only what the programs use) from Debian's
# qt6-base source package, of the version
# installed for Linux, and keeps it outside the tree in ~/.cache/tomrel32
# (some 110 MB). It takes the longest part of a first make test: see
# docs/windows.md for the time measured. An interrupted build goes on where it stopped.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# (a CI job may run without HOME: the user's home folder is looked up then)
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${XDG_CACHE_HOME:-$home/.cache}/tomrel32
jobs=${JOBS:-$(nproc)}
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake

# The host's Qt tools (moc, rcc, uic) build Qt for Windows and the program:
# their version is the one the Windows Qt is built from.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

install_missing() {
  local missing=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true) == "install ok installed" ]] ||
      missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source wants a deb-src entry; this script keeps one in an apt
# configuration of its own, so the system's stays as it was.
fetch_qt_source() {
  local work=$1 apt=$1/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  echo "deb-src http://deb.debian.org/debian bookworm main" > "$apt/sources.list"
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  apt-get "${options[@]}" update -qq
  (cd "$work" && apt-get "${options[@]}" source -qq "qt6-base=$qt_version")
}

# Debian's source leaves out src/3rdparty/wintab, so no tablet events;
# everything the programs and their tests do not use is left out as well,
# but OpenGL: the windows platform plugin of Qt 6.4 does not build without
# it. QtTest and the offscreen platform (it comes with FreeType) are in for
# the window's tests, which run under wine without a display; the Direct2D
# platform, a second build of the windows one, is not. Of the widgets, the
# window uses the main window, its menus and tool buttons, labels, push
# buttons, message boxes and the text browser of its help, and the tests
# drive Qt's own file dialog (tree and list views, the file system model,
# the completer, the combo box) and the Fusion style; the image formats are
# XPM (the toolbar's pictures) and PNG. Tool bars, tab widgets and the input
# dialog stay, though neither program shows one: Qt 6.4's own code does not
# build without them (the compatibility functions of Widgets, and the
# Windows Vista style). Release builds carry no debug information;
# optimising for size compiles the library in less time, and none of the
# converter's own work runs in it.
qt_options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_testlib=ON -DFEATURE_freetype=ON -DFEATURE_accessibility=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF
  # widgets, dialogs and models neither program shows
  -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_mdiarea=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF -DFEATURE_dockwidget=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF
  -DFEATURE_progressdialog=OFF -DFEATURE_wizard=OFF
  -DFEATURE_errormessage=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_splashscreen=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_listwidget=OFF -DFEATURE_tablewidget=OFF
  -DFEATURE_treewidget=OFF -DFEATURE_commandlinkbutton=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_columnview=OFF -DFEATURE_systemtrayicon=OFF
  -DFEATURE_style_stylesheet=OFF -DFEATURE_undoview=OFF -DFEATURE_undogroup=OFF
  -DFEATURE_undostack=OFF -DFEATURE_undocommand=OFF
  -DFEATURE_concatenatetablesproxymodel=OFF -DFEATURE_transposeproxymodel=OFF
  # documents, images and services it neither reads nor writes
  -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_pdf=OFF -DFEATURE_movie=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_imageformat_bmp=OFF -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_sessionmanager=OFF -DFEATURE_process=OFF
  -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF -DFEATURE_mimetype=OFF
  -DFEATURE_hijricalendar=OFF -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_jalalicalendar=OFF
)
# A Qt built with other options is another Qt: its folder's name says which.
qt_prefix=$cache/qt6-windows-static-$qt_version-$(printf '%s\n' "${qt_options[@]}" | sha256sum | cut -c1-8)

configure_qt() {
  local work=$1
  rm -rf "$work"
  mkdir -p "$work"
  fetch_qt_source "$work"
  local qt_source
  qt_source=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  cmake -S "$qt_source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_options[@]}"
}

# An interrupted build goes on where it stopped.
build_qt() {
  local work=$qt_prefix-build
  [[ -f $work/build/build.ninja ]] || configure_qt "$work"
  nice -n 19 cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build"
  rm -rf "$work"
}

if [[ ${1-} == --options ]]; then
  echo "$qt_version"
  printf '%s\n' "${qt_options[@]}"
  exit 0
fi
if [[ -n ${TOMREL32_WINDOWS_QT-} ]]; then
  [[ ${1-} == --background ]] || echo "$TOMREL32_WINDOWS_QT"
  exit 0
fi

qt_built() { [[ -f $qt_prefix/lib/cmake/Qt6/Qt6Config.cmake ]]; }
mkdir -p "$cache"
log=$cache/windows-qt.log

if [[ ${1-} == --background ]]; then
  qt_built && exit 0
  echo "windows-qt.sh: building the static Qt for Windows in the background (log: $log)" >&2
  # In a session of its own the build is weighed against make test's
  # session as a group, where the kernel groups sessions (autogroup), and
  # nice alone does not lower a group: its group is lowered too.
  setsid nohup sh -c 'echo 19 2>/dev/null > /proc/self/autogroup; exec "$0"' "$0" > "$log" 2>&1 < /dev/null &
  exit 0
fi

exec {lock}> "$cache/windows-qt.lock"
if ! flock -n "$lock"; then
  echo "windows-qt.sh: waiting for the static Qt being built (log: $log)" >&2
  flock "$lock"
fi
install_missing g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools ninja-build dpkg-dev cmake >&2
qt_built || build_qt >&2
echo "$qt_prefix"

