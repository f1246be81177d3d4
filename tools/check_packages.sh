#!/usr/bin/env bash
# Checks a release: the .deb files that tools/build_deb.sh wrote into
# build/deb-amd64 and build/deb-arm64, and the zip and the source package
# that the mingw-package and source-package workflows wrote into
# build/packages, all from this repository's last commit.
#
#     tools/check_packages.sh
#
# - lintian finds no error and no warning in the .deb files, with no
#   override; blhc finds every hardening flag in their build logs;
#   hardening-check passes on their programs;
# - the zip and the source package match their .sha256 files; the zip has its
#   toolchain record, naming Debian packages only, its members carry the
#   release's time, its programs are what every Windows build makes, and it
#   carries the notices of the libraries linked in;
# - the source package holds exactly the committed files;
# - the packages are the same bytes when built again:
#   - the amd64 .deb, from the unpacked source package, twice under reprotest,
#     which varies the time, time zone, locale, kernel, CPU count, HOME, PATH,
#     ASLR, directory order, umask and build path; the first of them is the
#     very .deb of build/deb-amd64, whose tests ran;
#   - the zip, from the unpacked source package under reprotest, and as the
#     user nobody on a tmpfs, which reprotest does not vary here (needs root;
#     skipped, and said so, otherwise);
#   - the source package, under reprotest, from a clone with an edit that
#     was never committed, which must stay out of it.
#
# Needs the release job of tools/packages, and what the builds need.
# Exits 0 when every check passed, 77 when every check that ran passed and
# one was skipped, 1 otherwise.
set -euo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
root=$PWD
packages=$root/build/packages

name=circle-rectangle
version=$(sed -n 's/^  VERSION //p' CMakeLists.txt)
zip=$name-$version-Windows-x86_64.zip
source_package=$name-$version.tar.gz
skipped=()

scratch=$(mktemp -d)
cleanup() {
    rm -rf "$scratch"
}
trap cleanup EXIT

echo "check_packages: lintian, blhc and hardening-check on the .deb files"
for arch in amd64 arm64; do
    changes=build/deb-$arch/${name}_${version}_$arch.changes
    [[ -f $changes ]] || { echo "check_packages: $changes is missing" >&2; exit 1; }
    # lintian leaves a cache of its own in TMPDIR.
    TMPDIR=$scratch lintian --fail-on error,warning "$changes"
    blhc --all "build/deb-$arch/build.log"
    dpkg-deb -x "build/deb-$arch/${name}_${version}_$arch.deb" "$scratch/deb-$arch"
    # Debian 12's C library is built without control-flow protection, so its
    # start files, linked into every program, carry no IBT or SHSTK marking.
    hardening-check --nocfprotection "$scratch/deb-$arch"/usr/bin/*
done

echo "check_packages: the zip and the source package, their .sha256 and the zip's record"
for file in "$zip" "$source_package"; do
    for part in "$file" "$file.sha256"; do
        [[ -f $packages/$part ]] || { echo "check_packages: $part is missing" >&2; exit 1; }
    done
    (cd "$packages" && sha256sum --check --strict "$file.sha256")
done
if grep -vE '^(Package-File: .*|Installed-Build-Depends:| [a-z0-9][a-z0-9.+-]*:[a-z0-9]+ \(= [^ )]+\),?)$' \
    "$packages/$zip.buildinfo"; then
    echo "check_packages: the zip's record has the lines above, which name no Debian package" >&2
    exit 1
fi
release_time=$(date -u -d "$(sed -n 's/^ -- .*  //p' CHANGELOG | head -n 1)" '+%Y-%m-%d %H:%M:%S')
python3 - "$packages/$zip" "$release_time" <<'END'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    for member in archive.infolist():
        when = "%04d-%02d-%02d %02d:%02d:%02d" % member.date_time
        if when != sys.argv[2]:
            sys.exit(f"check_packages: {member.filename} is dated {when}, not {sys.argv[2]}")
END
mkdir "$scratch/zip"
python3 -m zipfile -e "$packages/$zip" "$scratch/zip"
tests/check_programs.py "$scratch/zip"/*/bin/*.exe
grep -q '^The mingw-w64 runtime' "$scratch/zip"/*/THIRD-PARTY-NOTICES.txt

echo "check_packages: the source package holds exactly the committed files"
diff <(git ls-tree -r --name-only HEAD | sort) \
    <(tar -tzf "$packages/$source_package" | grep -v '/$' | sed "s|^$name-$version/||" | sort)
tar -xzf "$packages/$source_package" -C "$scratch"
source_tree=$scratch/$name-$version

# reprotest compares its build with a control build laid out as it stores
# one: the artifacts under source-root/ at their paths in the source tree.
control() { # folder file...
    mkdir -p "$1/source-root/build/packages"
    cp "${@:2}" "$1/source-root/build/packages/"
}
control "$scratch/zip-control" "$packages/$zip"{,.sha256,.buildinfo}
control "$scratch/source-control" "$packages/$source_package"{,.sha256}
variations=+all,-user_group,-domain_host # Debian 12's sudo refuses reprotest's sudo -h
# The zip's build without its tests: the tests' timeouts do not run under
# reprotest's faked clock.
zip_build='cmake --preset mingw-package -DBUILD_TESTING=OFF >build.log 2>&1 &&
    cmake --build --preset mingw-package >>build.log 2>&1 &&
    cpack --preset mingw-package >>build.log 2>&1 || { cat build.log; exit 1; }'

# Each build runs in the background, its output in its own log, shown when
# it ends.
deb_from_source_package() {
    echo "check_packages: the .deb from the unpacked source package, under reprotest"
    cp -r "$source_tree" "$scratch/deb-source"
    cd "$scratch"
    reprotest --variations=$variations --store-dir "$scratch/deb-store" -s deb-source \
        'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b' '../*.deb'
    cmp "$scratch/deb-store/control/${name}_${version}_amd64.deb" \
        "$root/build/deb-amd64/${name}_${version}_amd64.deb"
    echo "check_packages: the same bytes as the .deb whose tests ran"
}

zip_from_source_package() {
    echo "check_packages: the zip from the unpacked source package, under reprotest"
    cd "$scratch"
    reprotest --variations=$variations --control-build "$scratch/zip-control" \
        -s "$source_tree" "$zip_build" "build/packages/$zip*"
}

source_package_from_an_edited_clone() {
    echo "check_packages: the source package from a clone with an uncommitted edit, under reprotest"
    git clone --quiet "$root" "$scratch/edited"
    echo "// not committed" >>"$scratch/edited/circle/circle.cpp"
    cd "$scratch"
    reprotest --variations=$variations --control-build "$scratch/source-control" \
        -s "$scratch/edited" 'cmake --workflow --preset source-package >build.log 2>&1 ||
            { cat build.log; exit 1; }' "build/packages/$source_package*"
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
        cp build/packages/* "$3"' sh "$source_tree" "$zip_build" "$scratch/nobody"
    for part in "$zip" "$zip.sha256" "$zip.buildinfo"; do
        cmp "$packages/$part" "$scratch/nobody/$part" ||
            { diffoscope "$packages/$part" "$scratch/nobody/$part" || exit 1; }
    done
    echo "check_packages: the same bytes"
}

builds=(deb_from_source_package zip_from_source_package source_package_from_an_edited_clone)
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
