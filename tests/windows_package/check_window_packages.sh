#!/usr/bin/env bash
# Usage: check_window_packages.sh CMAKE BUILD_DIR VERSION SAMPLE EXPECTED_CSV OBJDUMP
# Makes the window program's Windows packages of BUILD_DIR afresh and checks
# them: the ZIP holds the files it should and nothing else, its programs are
# stripped and need no DLL of the tool chain or of Qt, its texts (read-me,
# the MIT licence, the notice and licences of the Qt inside) are Windows
# text; the installer installs silently into a fresh wine prefix, for all
# users and for the current user, on Windows 10 (Windows 7 is refused),
# with its Start-menu entry, its "Open with" entries (the default program
# of .txt files stays) and its size for Add/Remove, and with the program's
# folder added to the user's PATH only when asked (/AddToPath: for the
# current user here); the installed command line converts a file with a
# Japanese name byte for byte; and the uninstaller removes everything
# again, leaving the registry (PATH and what .txt files had included) as
# it was before the setup. Run under LC_ALL=ja_JP.UTF-8, where wine takes
# code page 932, as Japanese Windows does.
set -euo pipefail
source "$(dirname "$0")/windows_text.sh"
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
files="./LICENSE.txt ./licenses/GPL-3.txt ./licenses/LGPL-3.txt ./licenses/Qt-copyright.txt ./licenses/Qt.txt"
files+=" ./licenses/mingw-w64-copyright.txt ./readme.txt"
files+=" ./tomrel32-convert.exe ./tomrel32.exe ./tomrel32.html ./translations/qtbase_ja.qm"
listing() { (cd "$1" 2>/dev/null && find . -type f | LC_ALL=C sort | xargs); }
contents=$(listing "$check/unpacked/$name")
[[ $contents == "$files" ]] || fail "the ZIP holds: $contents; wanted: $files"
for program in tomrel32.exe tomrel32-convert.exe; do
  path=$check/unpacked/$name/$program
  ! "$objdump" -h "$path" | grep -q ' \.debug' || fail "$program keeps its debug sections"
  while read -r dll; do
    [[ ! ${dll,,} =~ ^(libstdc|libgcc|libwinpthread|qt6) ]] || fail "$program needs $dll, which is not packed"
  done < <("$objdump" -p "$path" | awk '/DLL Name:/ { print $3 }')
done
unpacked=$check/unpacked/$name
for text in readme.txt LICENSE.txt licenses/{Qt,Qt-copyright,LGPL-3,GPL-3,mingw-w64-copyright}.txt; do
  check_windows_text "$unpacked/$text" "$text"
done
grep -q "$version" "$unpacked/readme.txt" || fail "readme.txt does not name version $version"
# The program's licence is the MIT License wherever a Windows user reads it
# (Debian's name for it, Expat, is for Debian's copyright file).
grep -q "MIT License" "$unpacked/LICENSE.txt" || fail "LICENSE.txt does not name the MIT License"
! grep -q Expat "$unpacked/readme.txt" "$unpacked/LICENSE.txt" || fail "readme.txt or LICENSE.txt says Expat"
# The notice names the Qt source the program is built from, and the
# licences are the texts themselves.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
grep -qF "apt-get source qt6-base=$qt_version" "$unpacked/licenses/Qt.txt" ||
  fail "licenses/Qt.txt does not name the Qt source $qt_version"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$unpacked/licenses/LGPL-3.txt" || fail "licenses/LGPL-3.txt is not the LGPL"
grep -q "GNU GENERAL PUBLIC LICENSE" "$unpacked/licenses/GPL-3.txt" || fail "licenses/GPL-3.txt is not the GPL"
grep -q "^Files: src/3rdparty/harfbuzz-ng/" "$unpacked/licenses/Qt-copyright.txt" ||
  fail "licenses/Qt-copyright.txt does not cover the libraries bundled in Qt"

# The program's icon is on the setup and on the uninstaller it writes: the
# image of the one-image icon file (after its 22-byte header) is among their
# resources, where the default icon of NSIS would be.
icon=$(dirname "$0")/../../res/images/tomrel32.ico
carries_icon() {
  python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read()[22:] not in open(sys.argv[1], "rb").read())' "$1" "$icon"
}
carries_icon "$setup" || fail "the setup does not show the program's icon"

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
# The registry where a setup may leave something: all of the software keys
# and the user's environment (the PATH), as text to compare.
registry_snapshot() {
  mkdir -p "$1"
  wine reg export 'HKLM\Software' "$1/machine.reg" /y >/dev/null
  wine reg export 'HKCU\Software' "$1/user.reg" /y >/dev/null
  wine reg export 'HKCU\Environment' "$1/environment.reg" /y >/dev/null
}
registry_changes() {
  local part
  for part in machine user environment; do
    diff <(iconv -f UTF-16 -t UTF-8 "$1/$part.reg") <(iconv -f UTF-16 -t UTF-8 "$2/$part.reg") || true
  done
}
user_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | awk '$1 == "Path"'; }
# Windows gives .txt files the type txtfile, by default and in the list of
# types they open with; wine gives them none, so the prefix is given both.
wine reg add 'HKLM\Software\Classes\.txt' /ve /d txtfile /f >/dev/null
wine reg add 'HKLM\Software\Classes\.txt\OpenWithProgids' /v txtfile /t REG_NONE /f >/dev/null
txt_entry() { wine reg query 'HKCR\.txt' /ve 2>/dev/null || true; }
txt_default=$(txt_entry)
[[ $txt_default == *txtfile* ]] || fail "the .txt file type was not set: $txt_default"
# A user's own PATH, which the setup extends only on request.
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\tools;%USERPROFILE%\bin' /f >/dev/null
path_before=$(user_path)

for mode in AllUsers CurrentUser; do
  # For all users the PATH stays as it is (the default); for the current
  # user it gains the program's folder.
  if [[ $mode == AllUsers ]]; then
    root=HKLM folder="$WINEPREFIX/drive_c/Program Files/TomRel32" windows_folder='C:\Program Files\TomRel32'
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    options=() path_wanted=$path_before
  else
    root=HKCU folder="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/TomRel32"
    windows_folder="C:\\users\\$user\\AppData\\Local\\Programs\\TomRel32"
    menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    options=(/AddToPath) path_wanted="$path_before;$windows_folder"
  fi
  uninstall_key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TomRel32"
  keys=("$root\\Software\\Classes\\TomRel32.ViewText\\shell\\open\\command"
        "$root\\Software\\Classes\\Applications\\tomrel32.exe\\SupportedTypes"
        "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TomRel32")
  open_with=("$root\\Software\\Classes\\.txt\\OpenWithProgids" /v TomRel32.ViewText)

  registry_snapshot "$check/registry-$mode-before"
  wine "$setup" /S "/$mode" "${options[@]}" || fail "$mode: the installer failed (status $?)"
  wineserver -w
  installed=$(listing "$folder")
  [[ $installed == "$files ./uninstall.exe" ]] || fail "$mode: installed: $installed"
  carries_icon "$folder/uninstall.exe" || fail "$mode: the uninstaller does not show the program's icon"
  [[ $(user_path) == "$path_wanted" ]] || fail "$mode: the PATH is $(user_path); wanted $path_wanted"
  # Add/Remove shows the size of the installed files, in KiB.
  size=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')
  kib=$(find "$folder" -type f -printf '%s\n' | awk '{ bytes += $1 } END { print int(bytes / 1024) }')
  (( ${size:-0} > 0 && size >= kib - 16 && size <= kib + 1 )) ||
    fail "$mode: EstimatedSize is ${size:-missing}; the files take $kib KiB"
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
  [[ $(user_path) == "$path_before" ]] || fail "$mode: the uninstaller left the PATH as $(user_path)"
  # Nothing else either: no key the setup created (HKCU's .txt and its
  # OpenWithProgids, for one), no PATH entry.
  registry_snapshot "$check/registry-$mode-after"
  changes=$(registry_changes "$check/registry-$mode-before" "$check/registry-$mode-after")
  [[ -z $changes ]] || fail "$mode: the registry differs from before the setup: $changes"
done

[[ $failures -eq 0 ]] || exit 1
echo "OK: $zip, $setup"
