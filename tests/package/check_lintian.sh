#!/usr/bin/env bash
# Usage: check_lintian.sh DEB_DIR
# Fails when lintian reports an error or a warning on the package; its
# notes are shown.
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (apt-get install lintian)"
  exit 77
fi
debs=("$1"/tomrel32_*.deb)
lintian --fail-on error,warning --display-info --no-tag-display-limit "${debs[0]}"
