#!/usr/bin/env bash
# Usage: check_desktop_files.sh DEB_DIR
# Validates the desktop entry and the AppStream metainfo as the package
# holds them, with the tools desktops and software catalogues use. The
# catalogue id is the program's plain name, not a reversed domain name:
# the program has no domain of its own, so that warning is only shown.
set -euo pipefail
for tool in appstreamcli desktop-file-validate; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install appstream desktop-file-utils)"
    exit 77
  fi
done
debs=("$1"/tomrel32_*.deb)
root=$(mktemp -d "${TMPDIR:-/tmp}/tomrel32-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "${debs[0]}" "$root"

desktop-file-validate "$root/usr/share/applications/tomrel32.desktop"
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
  "$root/usr/share/metainfo/tomrel32.metainfo.xml"
