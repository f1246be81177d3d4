#!/usr/bin/env bash
# Makes the .deb with dpkg-buildpackage, from a copy of the work tree's files
# in build/deb-ARCH/, so that what dpkg-buildpackage writes into the folder
# above the source (the .deb and its -dbgsym .deb, the .buildinfo and the
# .changes) lands there, not beside the user's work tree.
#
#     tools/build_deb.sh [ARCH]
#
# ARCH is the machine's own (the default, built with its tests, which dh
# runs), or another that Debian cross-builds, such as arm64: without the
# tests (the nocheck profile), since dh runs no emulator. The build log is
# build/deb-ARCH/build.log, for blhc. Needs the packages that
# `apt-get build-dep ./` installs; a cross build also its architecture's
# (the deb-arm64 job of tools/packages).
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(dpkg --print-architecture)
arch=${1:-$native}
folder=build/deb-$arch
options=(-us -uc -b)
if [[ $arch != "$native" ]]; then
    options+=(-a "$arch" -Pcross,nocheck)
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
    # The cross compiler, which dpkg-architecture otherwise warns is not CC.
    CC=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)-gcc
    export CC
fi

rm -rf "$folder"
mkdir -p "$folder/source"
git ls-files -z --cached --others --exclude-standard | tar -c --null -T - -f - |
    tar -x -C "$folder/source"
if ! (cd "$folder/source" && dpkg-buildpackage "${options[@]}") >"$folder/build.log" 2>&1; then
    cat "$folder/build.log"
    echo "build_deb: dpkg-buildpackage failed for $arch" >&2
    exit 1
fi
rm -rf "$folder/source"
grep -E "^(dpkg-deb: building|circle-rectangle: built without|100% tests passed)" "$folder/build.log"
