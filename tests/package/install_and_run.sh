#!/usr/bin/env bash
# Usage: install_and_run.sh DEB_DIR SAMPLE EXPECTED_CSV VERSION
# Installs the package with apt-get as a user would, converts the sample with
# the installed converter, compares the CSV byte for byte and checks that the
# converter finds its English message catalogue once installed. The package is
# removed again afterwards unless it was installed before, so that the rest
# of the system is as it was. Installing needs root: skipped otherwise.
set -euo pipefail
deb_dir=$1 sample=$2 expected=$3 version=$4
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: installing a Debian package needs root"
  exit 77
fi
debs=("$deb_dir"/tomrel32_*.deb)
deb=$(realpath "${debs[0]}")

installed_before=false
[[ $(dpkg-query -W -f='${Status}' tomrel32 2>/dev/null || true) == "install ok installed" ]] &&
  installed_before=true
work_dir=$(mktemp -d "${TMPDIR:-/tmp}/tomrel32-package.XXXXXX")
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"
}
clean_up() {
  rm -rf "$work_dir"
  $installed_before || apt_get remove tomrel32 >/dev/null || true
}
trap clean_up EXIT

apt_get install --no-install-recommends "$deb"
[[ $(dpkg-query -W -f='${Version}' tomrel32) == "$version" ]] ||
  { echo "FAIL: the installed version is not $version"; exit 1; }

cp "$sample" "$work_dir/view.txt"
/usr/bin/tomrel32-convert --yes "$work_dir/view.txt"
cmp "$work_dir/view.CSV" "$expected"

# English comes from the installed message catalogue, which the converter
# finds from its own folder; the locale is built here so that the machine's
# own set of locales does not matter.
mkdir -p "$work_dir/locales"
localedef -c -i en_US -f UTF-8 "$work_dir/locales/en_US.UTF-8" || true
[[ -d $work_dir/locales/en_US.UTF-8 ]] || { echo "FAIL: could not build en_US.UTF-8"; exit 1; }
said=$(LOCPATH=$work_dir/locales LC_ALL=en_US.UTF-8 \
       /usr/bin/tomrel32-convert --yes "$work_dir/view.txt" 2>&1)
[[ $said == *"3 records written"* ]] ||
  { echo "FAIL: the installed converter did not speak English: $said"; exit 1; }
/usr/bin/tomrel32-convert --version | grep -qF "$version" ||
  { echo "FAIL: tomrel32-convert --version does not say $version"; exit 1; }
