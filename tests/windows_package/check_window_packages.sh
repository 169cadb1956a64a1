#!/usr/bin/env bash
# Usage: check_window_packages.sh CMAKE BUILD_DIR VERSION SAMPLE EXPECTED_CSV OBJDUMP
# Makes the window program's Windows packages of BUILD_DIR afresh and checks
# them: the ZIP holds the files it should and nothing else, its programs are
# stripped and need no DLL of the tool chain or of Qt, its read-me is Windows
# text; the installer installs silently into a fresh wine prefix, for all
# users and for the current user, on Windows 10 (Windows 7 is refused),
# with its Start-menu entry and its "Open
# with" entries (the default program of .txt files stays); the installed
# command line converts a file with a Japanese name byte for byte; and the
# uninstaller removes everything again, and leaves what .txt files had. Run
# under LC_ALL=ja_JP.UTF-8, where wine takes code page 932, as Japanese
# Windows does.
set -euo pipefail
cmake=$1 build_dir=$2 version=$3 sample=$4 expected=$5 objdump=$6
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cmake" --build "$build_dir" --target windows_packages >/dev/null
out=$build_dir/windows-packages
name=tomrel32-$version-win64
zip=$out/$name.zip
setup=$out/$name-setup.exe
[[ -f $zip && -f $setup ]] || { echo "FAIL: $zip or $setup was not made"; exit 1; }
check=$build_dir/windows-packages-check
rm -rf "$check"
mkdir -p "$check/unpacked"

# --- the ZIP
(cd "$check/unpacked" && cmake -E tar xf "$zip")
files="./copyright.txt ./readme.txt ./tomrel32-convert.exe ./tomrel32.exe ./tomrel32.html ./translations/qtbase_ja.qm"
contents=$(cd "$check/unpacked/$name" && find . -type f | sort | xargs)
[[ $contents == "$files" ]] || fail "the ZIP holds: $contents; wanted: $files"
for program in tomrel32.exe tomrel32-convert.exe; do
  path=$check/unpacked/$name/$program
  ! "$objdump" -h "$path" | grep -q ' \.debug' || fail "$program keeps its debug sections"
  while read -r dll; do
    [[ ! ${dll,,} =~ ^(libstdc|libgcc|libwinpthread|qt6) ]] || fail "$program needs $dll, which is not packed"
  done < <("$objdump" -p "$path" | awk '/DLL Name:/ { print $3 }')
done
readme=$check/unpacked/$name/readme.txt
[[ $(head -c 3 "$readme" | od -An -tx1 | xargs) == "ef bb bf" ]] || fail "readme.txt has no UTF-8 mark"
! grep -q $'[^\r]$' "$readme" || fail "readme.txt has lines without CR LF"
grep -q "$version" "$readme" || fail "readme.txt does not name version $version"

# --- the installer, in a fresh wine prefix
export WINEPREFIX=$check/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1
user=$(id -un)
# A fresh prefix plays Windows 7, which the installer refuses; the rest runs
# on Windows 10.
wine "$setup" /S && fail "the installer did not refuse Windows 7"
wineserver -w
[[ ! -e "$WINEPREFIX/drive_c/Program Files/TomRel32" ]] || fail "the installer refused Windows 7, but installed"
wine winecfg /v win10 >/dev/null 2>&1
registered() { wine reg query "$1" "${@:2}" >/dev/null 2>&1; }
# Windows gives .txt files the type txtfile, by default and in the list of
# types they open with; wine gives them none, so the prefix is given both.
wine reg add 'HKLM\Software\Classes\.txt' /ve /d txtfile /f >/dev/null
wine reg add 'HKLM\Software\Classes\.txt\OpenWithProgids' /v txtfile /t REG_NONE /f >/dev/null
txt_entry() { wine reg query 'HKCR\.txt' /ve 2>/dev/null || true; }
txt_default=$(txt_entry)
[[ $txt_default == *txtfile* ]] || fail "the .txt file type was not set: $txt_default"

for mode in AllUsers CurrentUser; do
  if [[ $mode == AllUsers ]]; then
    root=HKLM folder="$WINEPREFIX/drive_c/Program Files/TomRel32"
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  else
    root=HKCU folder="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/TomRel32"
    menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
  fi
  keys=("$root\\Software\\Classes\\TomRel32.ViewText\\shell\\open\\command"
        "$root\\Software\\Classes\\Applications\\tomrel32.exe\\SupportedTypes"
        "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TomRel32")
  open_with=("$root\\Software\\Classes\\.txt\\OpenWithProgids" /v TomRel32.ViewText)

  wine "$setup" /S "/$mode" || fail "$mode: the installer failed (status $?)"
  wineserver -w
  installed=$(cd "$folder" 2>/dev/null && find . -type f | sort | xargs)
  [[ $installed == "$files ./uninstall.exe" ]] || fail "$mode: installed: $installed"
  cmp -s "$folder/tomrel32.exe" "$check/unpacked/$name/tomrel32.exe" || fail "$mode: tomrel32.exe is not the ZIP's"
  [[ -f $menu/TomRel32.lnk ]] || fail "$mode: no Start-menu entry"
  for key in "${keys[@]}"; do registered "$key" || fail "$mode: $key is missing"; done
  registered "${open_with[@]}" || fail "$mode: .txt files do not offer TomRel32"
  [[ $(txt_entry) == "$txt_default" ]] || fail "$mode: the default program of .txt files changed"

  work=$check/work-$mode
  mkdir -p "$work"
  cp "$sample" "$work/ビュー表.txt"
  (cd "$work" && wine "$folder/tomrel32-convert.exe" ビュー表.txt 2>/dev/null) ||
    fail "$mode: the installed command line did not convert ビュー表.txt (status $?)"
  cmp -s "$work/ビュー表.CSV" "$expected" || fail "$mode: ビュー表.CSV differs from $expected"

  wine "$folder/uninstall.exe" /S || fail "$mode: the uninstaller failed (status $?)"
  wineserver -w
  [[ ! -e $folder ]] || fail "$mode: left behind: $(cd "$folder" && find . | xargs)"
  [[ ! -e $menu/TomRel32.lnk ]] || fail "$mode: the Start-menu entry is left"
  for key in "${keys[@]}"; do ! registered "$key" || fail "$mode: $key is left"; done
  ! registered "${open_with[@]}" || fail "$mode: .txt files still offer TomRel32"
  [[ $(txt_entry) == "$txt_default" ]] || fail "$mode: the uninstaller changed the .txt file type"
  registered 'HKCR\.txt\OpenWithProgids' /v txtfile || fail "$mode: the uninstaller took txtfile from Open with"
done

[[ $failures -eq 0 ]] || exit 1
echo "OK: $zip, $setup"
