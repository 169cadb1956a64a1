#!/usr/bin/env bash
# Usage: scripts/run.sh BUILD_DIR
# Starts the window program when there is a display to show it on. Without
# one, says so and shows the converter at work instead: the bundled sample
# view text is converted by the command-line converter in BUILD_DIR/sample,
# made afresh each time, so nothing is left outside the build folder.
set -euo pipefail
build_dir=${1:?usage: scripts/run.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
window=$build_dir/app/tomrel32
converter=$build_dir/app/tomrel32-convert

# A local X display whose socket is gone would make Qt abort with its platform
# error, so only a display that can be reached counts.
display_reachable() {
  if [[ -n "${WAYLAND_DISPLAY:-}" ]]; then
    local socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket
    [[ -S $socket ]] && return 0
  fi
  if [[ -n "${DISPLAY:-}" ]]; then
    if [[ $DISPLAY =~ ^:([0-9]+) ]]; then
      [[ -S /tmp/.X11-unix/X${BASH_REMATCH[1]} ]] && return 0
    else
      return 0  # a remote display cannot be checked from here
    fi
  fi
  return 1
}

if ! display_reachable; then
  echo "The window needs a display (DISPLAY or WAYLAND_DISPLAY); converting the sample with the command-line converter instead."
  echo "ウィンドウの表示にはディスプレイが必要です。代わりにコマンドライン版でサンプルを変換します。"
elif [[ -x $window ]]; then
  exec "$window"
else
  echo "The window program was not built ($window); converting the sample with the command-line converter instead."
  echo "ウィンドウ版がビルドされていません。代わりにコマンドライン版でサンプルを変換します。"
fi

work_dir=$build_dir/sample
rm -rf "$work_dir"
mkdir -p "$work_dir"
cp "$source_dir/res/sample/view.txt" "$work_dir/"
"$converter" --yes "$work_dir/view.txt"
echo
echo "CSV: $work_dir/view.CSV"
head -n 5 "$work_dir/view.CSV" | tr -d '\r'
