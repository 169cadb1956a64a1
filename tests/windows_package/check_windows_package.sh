#!/usr/bin/env bash
# Usage: check_windows_package.sh CPACK BUILD_DIR OUT_DIR SAMPLE EXPECTED_CSV VERSION OBJDUMP EMULATOR...
# Makes the ZIP of BUILD_DIR afresh in OUT_DIR and checks that it holds the
# converter, the README and the MIT licence and nothing else, those two as
# Windows text; that the converter needs no DLL but the system's own (it is
# linked statically); and that, unpacked into an empty folder, it converts
# the sample byte for byte as expected.
set -euo pipefail
source "$(dirname "$0")/windows_text.sh"
cpack=$1 build_dir=$2 out_dir=$3 sample=$4 expected=$5 version=$6 objdump=$7
shift 7
emulator=("$@")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$out_dir"
"$cpack" -G ZIP --config "$build_dir/CPackConfig.cmake" -B "$out_dir" >/dev/null
name=tomrel32-convert-$version-win64
zip=$out_dir/$name.zip
[[ -f $zip ]] || { echo "FAIL: $zip was not made"; exit 1; }

unpacked=$out_dir/unpacked
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
contents=$(cd "$unpacked/$name" && find . -type f | LC_ALL=C sort | xargs)
wanted="./LICENSE.txt ./README.md ./bin/tomrel32-convert.exe ./licenses/mingw-w64-copyright.txt"
[[ $contents == "$wanted" ]] || fail "the package holds: $contents; wanted: $wanted"
for text in README.md LICENSE.txt licenses/mingw-w64-copyright.txt; do check_windows_text "$unpacked/$name/$text" "$text"; done
grep -q "MIT License" "$unpacked/$name/LICENSE.txt" || fail "LICENSE.txt does not name the MIT License"

program=$unpacked/$name/bin/tomrel32-convert.exe
# Windows' own DLLs only: no C++ run-time of the toolchain.
while read -r dll; do
  [[ ${dll,,} =~ ^(kernel32|msvcrt|user32|advapi32|shell32|ucrtbase|api-ms-win-.*)\.dll$ ]] ||
    fail "the program needs $dll, which Windows does not have"
done < <("$objdump" -p "$program" | awk '/DLL Name:/ { print $3 }')

work=$out_dir/work
mkdir -p "$work"
cp "$sample" "$work/view.txt"
(cd "$work" && "${emulator[@]}" "$program" view.txt) || fail "the sample was not converted (status $?)"
cmp "$work/view.CSV" "$expected" || fail "view.CSV differs from $expected"

[[ $failures -eq 0 ]] || exit 1
echo "OK: $zip"
