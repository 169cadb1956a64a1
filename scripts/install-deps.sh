#!/usr/bin/env bash
# Usage: scripts/install-deps.sh [run|package|test]
# Installs the Debian packages of scripts/packages.txt that are missing, and
# only those: the [run] section for run, [run] and [package] for package,
# every section for test (the default); does nothing (and needs no network)
# when all are present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wanted=${1:-test}
case $wanted in
  run | package | test) ;;
  *) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac

missing=()
section=
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if [[ "$pkg" == \[*\] ]]; then
    section=${pkg:1:-1}
    continue
  fi
  [[ $wanted == test || $section == run || $section == "$wanted" ]] || continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$here/packages.txt"

[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing missing packages: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
