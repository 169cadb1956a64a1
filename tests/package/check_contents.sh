#!/usr/bin/env bash
# Usage: check_contents.sh DEB_DIR
# Checks the package's control fields and file list: both programs, what
# desktops and software catalogues read, help, manual pages, message
# catalogues and Debian's documents, all under /usr; the dependencies that
# dpkg-shlibdeps finds and the Qt platform plugin it cannot.
set -euo pipefail
debs=("$1"/tomrel32_*.deb)
deb=${debs[0]}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends does not name $package"
done

files=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
wanted=(
  /usr/bin/tomrel32
  /usr/bin/tomrel32-convert
  /usr/share/applications/tomrel32.desktop
  /usr/share/metainfo/tomrel32.metainfo.xml
  /usr/share/icons/hicolor/32x32/apps/tomrel32.png
  /usr/share/icons/hicolor/64x64/apps/tomrel32.png
  /usr/share/icons/hicolor/128x128/apps/tomrel32.png
  /usr/share/tomrel32/tomrel32.html
  /usr/share/man/man1/tomrel32-convert.1.gz
  /usr/share/man/ja/man1/tomrel32-convert.1.gz
  /usr/share/man/man1/tomrel32.1.gz
  /usr/share/man/ja/man1/tomrel32.1.gz
  /usr/share/doc/tomrel32/copyright
  /usr/share/doc/tomrel32/changelog.gz
)
for path in "${wanted[@]}"; do
  grep -qxF "$path" <<<"$files" || fail "$path is not in the package"
done
grep -qE '^/usr/share/locale/[^/]+/LC_MESSAGES/tomrel32-convert\.mo$' <<<"$files" ||
  fail "no message catalogue of tomrel32-convert in the package"
misplaced=$(awk '$0 != "/" && ($0 !~ "^/usr/" || $0 ~ "^/usr/local/")' <<<"$files")
[[ -z $misplaced ]] || fail "files outside /usr or under /usr/local:" $misplaced

[[ $failures -eq 0 ]] || { echo "$files"; exit 1; }
