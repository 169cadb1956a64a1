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
# folder added to the PATH only when asked (/AddToPath: the system's for all
# users, the user's own for the current user); the installed command line
# converts files with Japanese and accented names byte for byte; and the
# uninstaller removes everything again, leaving the registry (PATH and what
# .txt files had included) as it was before the setup. Run under LC_ALL=ja_JP.UTF-8, where wine takes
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
# and the user's environment (the PATH), as text to compare. The four are
# exported by one command prompt: each start of wine here costs seconds.
# (Wine's cmd does not pass on a command's failure, so the files tell.)
registry_parts=(machine user environment system-environment)
registry_snapshot() {
  mkdir -p "$1"
  (cd "$1" && wine cmd /c reg export 'HKLM\Software' machine.reg /y '&&' reg export 'HKCU\Software' user.reg /y \
    '&&' reg export 'HKCU\Environment' environment.reg /y \
    '&&' reg export "$system_environment" system-environment.reg /y >/dev/null)
  local part
  for part in "${registry_parts[@]}"; do
    [[ -s $1/$part.reg ]] || fail "the registry's $part part was not exported to $1"
  done
}
registry_changes() {
  local part
  for part in "${registry_parts[@]}"; do
    diff <(iconv -f UTF-16 -t UTF-8 "$1/$part.reg") <(iconv -f UTF-16 -t UTF-8 "$2/$part.reg") || true
  done
}
system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
path_of() { wine reg query "$1" /v Path 2>/dev/null | tr -d '\r' | awk '$1 == "Path"'; }
user_path() { path_of 'HKCU\Environment'; }
system_path() { path_of "$system_environment"; }
# Windows gives .txt files the type txtfile, by default and in the list of
# types they open with; wine gives them none, so the prefix is given both.
wine reg add 'HKLM\Software\Classes\.txt' /ve /d txtfile /f >/dev/null
wine reg add 'HKLM\Software\Classes\.txt\OpenWithProgids' /v txtfile /t REG_NONE /f >/dev/null
txt_entry() { wine reg query 'HKCR\.txt' /ve 2>/dev/null || true; }
txt_default=$(txt_entry)
[[ $txt_default == *txtfile* ]] || fail "the .txt file type was not set: $txt_default"
# A user's own PATH, which the setup extends only on request, and the system's.
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\tools;%USERPROFILE%\bin' /f >/dev/null
user_path_before=$(user_path)
system_path_before=$(system_path)

# For all users, without the PATH component (the default), then with it: the
# system's PATH gains the program's folder, which any administrator's
# uninstaller can take out again; for the current user, with it: the user's.
for run in AllUsers AllUsers/AddToPath CurrentUser/AddToPath; do
  mode=${run%%/*}
  options=()
  [[ $run == */AddToPath ]] && options=(/AddToPath)
  user_path_wanted=$user_path_before system_path_wanted=$system_path_before
  if [[ $mode == AllUsers ]]; then
    root=HKLM folder="$WINEPREFIX/drive_c/Program Files/TomRel32" windows_folder='C:\Program Files\TomRel32'
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    [[ -n ${options[*]} ]] && system_path_wanted="$system_path_before;$windows_folder"
  else
    root=HKCU folder="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/TomRel32"
    windows_folder="C:\\users\\$user\\AppData\\Local\\Programs\\TomRel32"
    menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    user_path_wanted="$user_path_before;$windows_folder"
  fi
  uninstall_key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TomRel32"
  keys=("$root\\Software\\Classes\\TomRel32.ViewText\\shell\\open\\command"
        "$root\\Software\\Classes\\Applications\\tomrel32.exe\\SupportedTypes"
        "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TomRel32")
  open_with=("$root\\Software\\Classes\\.txt\\OpenWithProgids" /v TomRel32.ViewText)

  tag=${run//\//-}
  registry_snapshot "$check/registry-$tag-before"
  wine "$setup" /S "/$mode" "${options[@]}" || fail "$run: the installer failed (status $?)"
  wineserver -w
  installed=$(listing "$folder")
  [[ $installed == "$files ./uninstall.exe" ]] || fail "$run: installed: $installed"
  carries_icon "$folder/uninstall.exe" || fail "$run: the uninstaller does not show the program's icon"
  [[ $(user_path) == "$user_path_wanted" ]] || fail "$run: the user's PATH is $(user_path); wanted $user_path_wanted"
  [[ $(system_path) == "$system_path_wanted" ]] ||
    fail "$run: the system's PATH is $(system_path); wanted $system_path_wanted"
  # Add/Remove shows the size of the installed files, in KiB.
  size=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')
  kib=$(find "$folder" -type f -printf '%s\n' | awk '{ bytes += $1 } END { print int(bytes / 1024) }')
  (( ${size:-0} > 0 && size >= kib - 16 && size <= kib + 1 )) ||
    fail "$run: EstimatedSize is ${size:-missing}; the files take $kib KiB"
  cmp -s "$folder/tomrel32.exe" "$check/unpacked/$name/tomrel32.exe" || fail "$run: tomrel32.exe is not the ZIP's"
  [[ -f $menu/TomRel32.lnk ]] || fail "$run: no Start-menu entry"
  for key in "${keys[@]}"; do registered "$key" || fail "$run: $key is missing"; done
  registered "${open_with[@]}" || fail "$run: .txt files do not offer TomRel32"
  [[ $(txt_entry) == "$txt_default" ]] || fail "$run: the default program of .txt files changed"

  work=$check/work-$tag
  mkdir -p "$work"
  # A name in code page 932 whose 表 has 0x5C as its second byte, and one
  # the code page cannot hold, beside the file its best fit would name.
  cp "$sample" "$work/ビュー表.txt"
  cp "$sample" "$work/café.txt"
  echo "Z: other" > "$work/cafe.txt"
  for input in ビュー表.txt café.txt; do
    (cd "$work" && wine "$folder/tomrel32-convert.exe" "$input" 2>/dev/null) ||
      fail "$run: the installed command line did not convert $input (status $?)"
    cmp -s "$work/${input%.txt}.CSV" "$expected" || fail "$run: ${input%.txt}.CSV differs from $expected"
  done
  [[ ! -e $work/cafe.CSV ]] || fail "$run: the installed command line converted cafe.txt for café.txt"

  wine "$folder/uninstall.exe" /S || fail "$run: the uninstaller failed (status $?)"
  wineserver -w
  [[ ! -e $folder ]] || fail "$run: left behind: $(cd "$folder" && find . | xargs)"
  [[ ! -e $menu/TomRel32.lnk ]] || fail "$run: the Start-menu entry is left"
  for key in "${keys[@]}"; do ! registered "$key" || fail "$run: $key is left"; done
  ! registered "${open_with[@]}" || fail "$run: .txt files still offer TomRel32"
  [[ $(txt_entry) == "$txt_default" ]] || fail "$run: the uninstaller changed the .txt file type"
  registered 'HKCR\.txt\OpenWithProgids' /v txtfile || fail "$run: the uninstaller took txtfile from Open with"
  [[ $(user_path) == "$user_path_before" ]] || fail "$run: the uninstaller left the user's PATH as $(user_path)"
  [[ $(system_path) == "$system_path_before" ]] ||
    fail "$run: the uninstaller left the system's PATH as $(system_path)"
  # Nothing else either: no key the setup created (HKCU's .txt and its
  # OpenWithProgids, for one), no PATH entry.
  registry_snapshot "$check/registry-$tag-after"
  changes=$(registry_changes "$check/registry-$tag-before" "$check/registry-$tag-after")
  [[ -z $changes ]] || fail "$run: the registry differs from before the setup: $changes"
done

[[ $failures -eq 0 ]] || exit 1
echo "OK: $zip, $setup"
