#!/bin/sh
# The window program answers help, version and mistakes on the terminal,
# without a display, with the exit status the help states; started without a
# display, it says in one line that the window needs one.
# Usage: window_command_line.sh TOMREL32 VERSION [EMULATOR]
# (EMULATOR: wine, for the Windows program, which reads its arguments as the
# system keeps them, in UTF-16)
program=$1
version=$2
emulator=${3:-}
failures=0

check() {  # description, expected status, expected first line, stream, arguments...
    description=$1 status=$2 line=$3 stream=$4
    shift 4
    if [ "$stream" = out ]; then
        output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $emulator "$program" "$@" 2>/dev/null)
    else
        output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $emulator "$program" "$@" 2>&1 >/dev/null)
    fi
    got=$?
    # (Windows ends its lines with CR LF.)
    first=$(printf '%s\n' "$output" | head -n 1 | tr -d '\r')
    if [ "$got" != "$status" ] || [ "$first" != "$line" ]; then
        echo "FAIL: $description: status $got, first line '$first'; expected $status, '$line'"
        failures=$((failures + 1))
    fi
}

check "help" 0 "使い方: tomrel32 [ファイル]" out --help
check "short help" 0 "使い方: tomrel32 [ファイル]" out -h
check "version" 0 "tomrel32 $version" out --version
check "short version" 0 "tomrel32 $version" out -V
check "unknown option" 2 "tomrel32: 不明なオプションです: --yes。詳しくは --help" err --yes
check "two files" 2 "tomrel32: ファイルは一つだけです: b。詳しくは --help" err a b
if [ -n "$emulator" ]; then
    # A name code page 932 cannot hold stays itself, not the look-alike
    # "cafe.txt", which might be another file.
    check "a name code page 932 cannot hold" 2 "tomrel32: ファイルは一つだけです: café.txt。詳しくは --help" err \
        view.txt café.txt
else
    # Windows has no display to miss.
    no_display="tomrel32: ウィンドウを開くにはディスプレイが必要です（DISPLAY も WAYLAND_DISPLAY も設定されていません）"
    check "no display" 1 "$no_display" err
    check "no display, a file named" 1 "$no_display" err view.txt
    # A DISPLAY that no X server answers, as after ssh or a logout.
    output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711 "$program" 2>&1)
    got=$?
    if [ "$got" != 1 ] || [ "$output" != "tomrel32: ウィンドウを開くにはディスプレイが必要です（DISPLAY の :4711 に接続できません）" ]; then
        echo "FAIL: unreachable display: status $got, '$output'"
        failures=$((failures + 1))
    fi
    lines=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 | wc -l)
    if [ "$lines" != 1 ]; then
        echo "FAIL: no display: $lines lines, expected 1"
        failures=$((failures + 1))
    fi
fi
[ "$failures" = 0 ] && echo "all window command-line checks passed"
exit "$failures"
