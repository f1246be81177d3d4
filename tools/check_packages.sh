#!/usr/bin/env bash
# Checks a release: what tools/build_deb.sh wrote into build/deb-amd64 (the
# source package and the .deb), build/deb-arm64 and build/deb-i386, and the
# zip that the mingw-package workflow wrote into build/mingw-package.
#
#     tools/check_packages.sh
#
# - lintian finds no error and no warning in the source package and the .deb
#   files, with no override; blhc finds every hardening flag in their build
#   logs; hardening-check passes on their programs; the i386 .deb says that
#   it needs SSE2;
# - the zip's programs are what every Windows build makes, and its record
#   names Debian packages only;
# - the packages are the same bytes when built again:
#   - the source package and the amd64 .deb, from a tree that has been built
#     in (a CMake cache, built programs) and whose files have other times,
#     under reprotest, which varies the time, time zone, locale, kernel, CPU
#     count, HOME, PATH, ASLR, directory order, umask and build path (and so
#     the name of the tree's folder): they must be the very files of
#     build/deb-amd64, whose tests ran;
#   - the zip, from the unpacked source package under reprotest, and as the
#     user nobody on a tmpfs, which reprotest does not vary here (needs root;
#     skipped, and said so, otherwise).
#
# Needs the release job of tools/packages, and what the builds need.
# Exits 0 when every check passed, 77 when every check that ran passed and
# one was skipped, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

name=$(dpkg-parsechangelog --show-field Source)
version=$(dpkg-parsechangelog --show-field Version)
zip=$name-$version-Windows-x86_64.zip
skipped=()

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "check_packages: lintian, blhc and hardening-check on the source package and the .deb files"
for arch in amd64 arm64 i386; do
    folder=build/deb-$arch
    changes=$folder/${name}_${version}_$arch.changes
    [[ -f $changes ]] || { echo "check_packages: $changes is missing" >&2; exit 1; }
    # The amd64 .changes holds the source package too. lintian leaves a
    # cache of its own in TMPDIR.
    TMPDIR=$scratch lintian --fail-on error,warning "$changes"
    blhc --all "$folder/build.log"
    dpkg-deb -x "$folder/${name}_${version}_$arch.deb" "$scratch/deb-$arch"
    # Debian 12's C library is built without control-flow protection, so its
    # start files, linked into every program, carry no IBT or SHSTK marking.
    hardening-check --nocfprotection "$scratch/deb-$arch"/usr/bin/*
done
pre_depends=$(dpkg-deb --field "build/deb-i386/${name}_${version}_i386.deb" Pre-Depends)
[[ $pre_depends == sse2-support ]] ||
    { echo "check_packages: the i386 .deb pre-depends on \"$pre_depends\", not sse2-support" >&2; exit 1; }

echo "check_packages: the zip's programs and its record"
packages=build/mingw-package
mkdir "$scratch/zip"
python3 -m zipfile -e "$packages/$zip" "$scratch/zip"
tests/check_programs.py "$scratch/zip"/*/bin/*.exe
if grep -vE '^[a-z0-9][a-z0-9.+-]*:[a-z0-9]+ \(= [^ )]+\)$' "$packages/$zip.toolchain"; then
    echo "check_packages: the zip's record has the lines above, which name no Debian package" >&2
    exit 1
fi

# reprotest compares its build with a control build laid out as it stores
# one: the artifacts under source-root/, at their paths in the source tree.
control() { # folder path-in-tree file...
    mkdir -p "$1/source-root/$2"
    cp "${@:3}" "$1/source-root/$2/"
}
control "$scratch/deb-control" out build/deb-amd64/*.dsc build/deb-amd64/*.tar.xz \
    build/deb-amd64/*_amd64.deb
control "$scratch/zip-control" "$packages" "$packages/$zip"{,.sha256,.toolchain}
variations=+all,-user_group,-domain_host # Debian 12's sudo refuses reprotest's sudo -h
# The source package, unpacked: the tree every other build starts from.
source_tree=$scratch/source
dpkg-source --no-check --extract build/deb-amd64/*.dsc "$source_tree" >/dev/null
# The builds without their tests: the tests' timeouts do not run under
# reprotest's faked clock.
# Their logs go into build/, which the source package leaves out.
deb_build='DEB_BUILD_OPTIONS=nocheck tools/build_deb.sh >build/log 2>&1 || { cat build/log; exit 1; }
    mkdir out && cp build/deb-amd64/*.dsc build/deb-amd64/*.tar.xz build/deb-amd64/*.deb out/'
zip_build='mkdir -p build && cmake --preset mingw-package -DBUILD_TESTING=OFF >build/log 2>&1 &&
    cmake --build --preset mingw-package >>build/log 2>&1 &&
    cpack --preset mingw-package >>build/log 2>&1 || { cat build/log; exit 1; }'

# Each build runs in the background, its output in its own log, shown when
# it ends.
deb_from_a_tree_built_in() {
    echo "check_packages: the source package and the .deb from a tree that has been built in, under reprotest"
    cp -r "$source_tree" "$scratch/built-in"
    cd "$scratch/built-in"
    cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
    touch --date=2000-01-01 README.md circle/circle.cpp
    cd "$scratch"
    reprotest --variations=$variations --control-build "$scratch/deb-control" -s built-in \
        "$deb_build" 'out/*'
    echo "check_packages: the same bytes as the source package and the .deb whose tests ran"
}

zip_from_source_package() {
    echo "check_packages: the zip from the unpacked source package, under reprotest"
    cd "$scratch"
    reprotest --variations=$variations --control-build "$scratch/zip-control" \
        -s "$source_tree" "$zip_build" "$packages/$zip*"
}

# In a mount namespace of its own, so that the tmpfs is seen by this build
# alone and goes with it; /mnt, where it is mounted, is one that any user
# can reach, whatever TMPDIR is.
zip_by_nobody_on_a_tmpfs() {
    echo "check_packages: the zip built by nobody on a tmpfs"
    mkdir "$scratch/nobody"
    unshare --mount --propagation private sh -euc '
        mount -t tmpfs -o size=1G tmpfs /mnt
        cp -r "$1" /mnt/tree
        chown -R nobody: /mnt
        cd /mnt/tree
        umask 077
        setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
            env HOME=/mnt TMPDIR=/mnt sh -c "$2"
        cp "$3"/*.zip* "$4"' sh "$source_tree" "$zip_build" "$packages" "$scratch/nobody"
    for part in "$zip" "$zip.sha256" "$zip.toolchain"; do
        cmp "$packages/$part" "$scratch/nobody/$part" ||
            { diffoscope "$packages/$part" "$scratch/nobody/$part" || exit 1; }
    done
    echo "check_packages: the same bytes"
}

builds=(deb_from_a_tree_built_in zip_from_source_package)
if ((EUID == 0)); then
    builds+=(zip_by_nobody_on_a_tmpfs)
else
    skipped+=("the zip built by another user on another file system (needs root)")
fi
declare -A running=()
for build in "${builds[@]}"; do
    (set -e; "$build") >"$scratch/$build.log" 2>&1 &
    running[$build]=$!
done
failed=false
for build in "${builds[@]}"; do
    wait "${running[$build]}" || { failed=true; echo "check_packages: FAILED:"; }
    cat "$scratch/$build.log"
done
if $failed; then
    exit 1
fi

if ((${#skipped[@]})); then
    printf 'check_packages: SKIPPED: %s\n' "${skipped[@]}"
    echo "check_packages: every other check passed"
    exit 77
fi
echo "check_packages: passed"
