#!/usr/bin/env bash
# Checks a release: the folder of packages that the package workflows wrote
# from this repository's last commit (package, arm64-package, mingw-package
# and source-package, into build/packages by default).
#
#     tools/check_packages.sh [FOLDER]
#
# - every package is there, with its .sha256 and its toolchain record
#   (.buildinfo), and matches its .sha256;
# - lintian finds no error or warning in the .deb files, which name in
#   Built-Using the sources of the libraries linked in;
# - the packaged programs are hardened and linked as a release build is, and
#   every package carries the notices of the libraries linked in;
# - the source package holds exactly the committed files;
# - the packages are the same bytes when built again, each compared with the
#   one in FOLDER:
#   - from the unpacked source package, without git, under reprotest, which
#     varies the time, time zone, locale, kernel, CPU count, HOME, PATH, ASLR,
#     directory order, umask and build path;
#   - from the unpacked source package as the user nobody on a tmpfs, which
#     reprotest does not vary here (needs root; skipped, and said so,
#     otherwise);
#   - the source package, under reprotest, from a clone with an edit that
#     was never committed, which must stay out of it.
#
# Needs the release job of tools/packages. Exits 0 when every check passed,
# 77 when every check that ran passed and one was skipped, 1 otherwise.
set -euo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
packages=$(realpath "${1:-build/packages}")

name=circle-rectangle
version=$(sed -n 's/^  VERSION //p' CMakeLists.txt)
debs=("${name}_${version}_amd64.deb" "${name}_${version}_arm64.deb")
archives=("$name-$version-Linux-x86_64.tar.gz" "$name-$version-Linux-aarch64.tar.gz"
    "$name-$version-Windows-x86_64.zip")
binaries=("${debs[@]}" "${archives[@]}")
source_package=$name-$version.tar.gz
skipped=()

scratch=$(mktemp -d)
chmod 755 "$scratch"
mounted=""
cleanup() {
    if [[ -n $mounted ]]; then
        umount "$mounted"
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

echo "check_packages: every package, its .sha256 and its toolchain record"
for file in "${binaries[@]}" "$source_package"; do
    for part in "$file" "$file.sha256" "$file.buildinfo"; do
        [[ -f $packages/$part ]] || { echo "check_packages: $part is missing" >&2; exit 1; }
    done
    (cd "$packages" && sha256sum --check --strict "$file.sha256")
done

echo "check_packages: lintian and Built-Using"
lintian --fail-on error,warning "${debs[@]/#/$packages/}"
for deb in "${debs[@]}"; do
    built_using=$(dpkg-deb --field "$packages/$deb" Built-Using)
    echo "$deb: Built-Using: $built_using"
    [[ $built_using =~ ^(glibc|cross-toolchain-base) ]] ||
        { echo "check_packages: $deb names no C library in Built-Using" >&2; exit 1; }
done

echo "check_packages: the packaged programs and their notices"
for deb in "${debs[@]}"; do
    dpkg-deb -x "$packages/$deb" "$scratch/$deb"
    tests/check_programs.py "$scratch/$deb"/usr/bin/*
    grep -q '^The GNU C Library$' "$scratch/$deb/usr/share/doc/$name/THIRD-PARTY-NOTICES"
done
for archive in "${archives[@]}"; do
    mkdir "$scratch/$archive"
    if [[ $archive == *.zip ]]; then
        python3 -m zipfile -e "$packages/$archive" "$scratch/$archive"
        tests/check_programs.py "$scratch/$archive"/*/bin/*.exe
        grep -q '^The mingw-w64 runtime' "$scratch/$archive"/*/THIRD-PARTY-NOTICES.txt
    else
        tar -xzf "$packages/$archive" -C "$scratch/$archive"
        tests/check_programs.py "$scratch/$archive"/*/bin/*
        grep -q '^The GNU C Library$' "$scratch/$archive"/*/share/doc/$name/THIRD-PARTY-NOTICES
        if [[ -e $(echo "$scratch/$archive"/*/share/lintian) ]]; then
            echo "check_packages: $archive carries lintian's overrides" >&2; exit 1
        fi
    fi
done

echo "check_packages: the source package holds exactly the committed files"
diff <(git ls-tree -r --name-only HEAD | sort) \
    <(tar -tzf "$packages/$source_package" | grep -v '/$' | sed "s|^$name-$version/||" | sort)
tar -xzf "$packages/$source_package" -C "$scratch"
source_tree=$scratch/$name-$version

# reprotest compares its build with a control build laid out as it stores
# one: the artifacts, and nothing else, under source-root/ at their paths in
# the source tree. control FOLDER PACKAGE... lays out those packages' files.
control() {
    mkdir -p "$1/source-root/build/packages"
    local file
    for file in "${@:2}"; do
        cp "$packages/$file" "$packages/$file.sha256" "$packages/$file.buildinfo" \
            "$1/source-root/build/packages/"
    done
}
control "$scratch/binary-control" "${binaries[@]}"
control "$scratch/source-control" "$source_package"
variations=+all,-user_group # Debian 12's sudo refuses reprotest's sudo -h
artifacts=$(printf 'build/packages/%s* ' "${binaries[@]}")
# The three package workflows side by side, in the current folder; a failed
# one shows its output.
cat >"$scratch/build-packages.sh" <<'END'
jobs=""
for workflow in package arm64-package mingw-package; do
    cmake --workflow --preset $workflow >$workflow.log 2>&1 || { cat $workflow.log; exit 1; } &
    jobs="$jobs $!"
done
for job in $jobs; do
    wait $job || exit 1
done
END

# The three builds again run side by side, each with its output in its own
# log, shown when it ends.
from_source_package() {
    echo "check_packages: the binary packages from the unpacked source package, under reprotest"
    cd "$scratch"
    reprotest --variations=$variations --control-build "$scratch/binary-control" \
        -s "$source_tree" "sh $scratch/build-packages.sh" "$artifacts"
}

from_an_edited_clone() {
    echo "check_packages: the source package from a clone with an uncommitted edit, under reprotest"
    git clone --quiet . "$scratch/edited"
    echo "// not committed" >>"$scratch/edited/circle/circle.cpp"
    cd "$scratch"
    reprotest --variations=$variations --control-build "$scratch/source-control" \
        -s "$scratch/edited" 'cmake --workflow --preset source-package >build.log 2>&1 ||
            { cat build.log; exit 1; }' "build/packages/$source_package*"
}

by_nobody_on_a_tmpfs() {
    echo "check_packages: the binary packages built by nobody on a tmpfs"
    local tree=$mounted/tree file part
    cp -r "$source_tree" "$tree"
    chown -R nobody: "$mounted"
    (cd "$tree" && umask 077 && setpriv --reuid=nobody --regid="$(id -g nobody)" \
        --clear-groups env HOME="$mounted" sh "$scratch/build-packages.sh")
    for file in "${binaries[@]}"; do
        for part in "$file" "$file.sha256"; do
            cmp "$packages/$part" "$tree/build/packages/$part" ||
                { diffoscope "$packages/$part" "$tree/build/packages/$part" || exit 1; }
        done
        # nobody may find other tools (root's own Python, say): the record
        # then says so, and the packages must still be the same bytes.
        diff "$packages/$file.buildinfo" "$tree/build/packages/$file.buildinfo" ||
            echo "check_packages: nobody's toolchain differs, as its record of $file says"
    done
    echo "check_packages: the same bytes"
}

builds=(from_source_package from_an_edited_clone)
if ((EUID == 0)); then
    mounted=$scratch/tmpfs
    mkdir "$mounted"
    mount -t tmpfs -o size=1G tmpfs "$mounted"
    builds+=(by_nobody_on_a_tmpfs)
else
    skipped+=("the build by another user on another file system (needs root)")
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
