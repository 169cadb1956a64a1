#!/usr/bin/env bash
# Usage: make_package.sh CPACK BUILD_DIR OUT_DIR VERSION
# Makes the Debian package of BUILD_DIR afresh in OUT_DIR and checks that it
# carries the name Debian tools give it: tomrel32_VERSION_ARCH.deb.
set -euo pipefail
cpack=$1 build_dir=$2 out_dir=$3 version=$4

rm -rf "$out_dir"
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out_dir"

expected=$out_dir/tomrel32_${version}_$(dpkg --print-architecture).deb
if [[ ! -f $expected ]]; then
  echo "FAIL: $expected was not made; made:" "$out_dir"/*.deb
  exit 1
fi
