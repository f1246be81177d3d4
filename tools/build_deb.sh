#!/usr/bin/env bash
# Makes the Debian source package and the .deb with dpkg's own tools, in
# build/deb-ARCH/, so that what dpkg-buildpackage writes into the folder
# above the source (the .dsc and .tar.xz, the .deb and its -dbgsym .deb, the
# .buildinfo and the .changes) lands there, not beside the user's work tree.
#
#     tools/build_deb.sh [ARCH]
#
# ARCH is the machine's own (the default: the source package and the .deb,
# built with its tests, which dh runs), or another that Debian cross-builds,
# such as arm64: the .deb alone, without the tests (the nocheck profile),
# since dh runs no emulator. The build log is build/deb-ARCH/build.log, for
# blhc. Works from a git clone or an unpacked source package, with or
# without git. Needs the packages that `apt-get build-dep ./` installs; a
# cross build also its architecture's (the deb-arm64 job of tools/packages).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

native=$(dpkg --print-architecture)
arch=${1:-$native}
folder=$root/build/deb-$arch
options=(-us -uc)
if [[ $arch != "$native" ]]; then
    options+=(-B -a "$arch" -Pcross,nocheck)
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
    # The cross compiler, which dpkg-architecture otherwise warns is not CC.
    CC=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)-gcc
    export CC
fi

# The tree the package is built from is this one as dpkg-source packs it
# (less what debian/source/options leaves out), unpacked in a folder named
# after the release. dpkg-source names a source package's top folder after
# the folder it packs, and gives its files the modes the umask leaves and
# the times they have where older than the release: so that the source
# package is the same bytes whatever this folder is called, whatever the
# umask and whenever the files were checked out, the folder has the
# release's name, the modes 644 and 755 and the release's time.
umask 022
rm -rf "$folder"
mkdir -p "$folder/packed"
(cd "$folder/packed" && dpkg-source --build "$root" >/dev/null)
name=$(dpkg-parsechangelog --show-field Source)-$(dpkg-parsechangelog --show-field Version)
tree=$folder/$name
# --no-check: the package was made just now, unsigned.
dpkg-source --no-check --extract "$folder"/packed/*.dsc "$tree" >/dev/null
rm -rf "$folder/packed"
find "$tree" -exec touch --no-dereference --date="@$(dpkg-parsechangelog --show-field Timestamp)" {} +

if ! (cd "$tree" && dpkg-buildpackage "${options[@]}") >"$folder/build.log" 2>&1; then
    cat "$folder/build.log"
    echo "build_deb: dpkg-buildpackage failed for $arch" >&2
    exit 1
fi
rm -rf "$tree"
grep -E "^(dpkg-source: info: building|dpkg-deb: building|circle-rectangle: built without|100% tests passed)" \
    "$folder/build.log"
